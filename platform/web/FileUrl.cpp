#include "platform/web/FileUrl.h"

#include <cctype>
#include <system_error>

#include "platform/core/AsciiText.h"

namespace zv {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool keptInPath(unsigned char c) {
    return std::isalnum(c) ||
           std::string_view("-._~/!$&'()*+,;=:@").find(static_cast<char>(c)) != std::string_view::npos;
}

// Only `text` is lowered, so `prefix` must be given in lower case.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && lowered(text.substr(0, prefix.size())) == prefix;
}

}  // namespace

std::string fileUrl(const std::filesystem::path& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec).lexically_normal();
    std::string out = "file://";
    for (unsigned char c : absolute.string()) {
        if (keptInPath(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // The byte is unsigned, so both halves index within kHex: a space, 0x20, gives "%20".
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string percentDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                // Passes the two digits; the loop steps over the '%'. Output is not decoded again:
                // "%2541" gives "%41".
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string urlScheme(std::string_view url) {
    // scheme = ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ) ":"
    if (url.empty() || !std::isalpha(static_cast<unsigned char>(url[0]))) return {};
    for (size_t i = 1; i < url.size(); ++i) {
        auto c = static_cast<unsigned char>(url[i]);
        if (c == ':') {
            return lowered(url.substr(0, i));
        }
        // A '/' before any colon ends the search, so "a/b:c" has no scheme.
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return {};
    }
    return {};
}

std::optional<std::filesystem::path> pathOfFileUrl(std::string_view url) {
    if (!startsWithNoCase(url, "file:")) return std::nullopt;
    std::string_view rest = url.substr(5);
    // Cut before decoding, so an escaped "%3F" stays part of the name.
    rest = rest.substr(0, rest.find_first_of("?#"));
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        size_t slash = rest.find('/');
        std::string_view host = rest.substr(0, slash);
        if (!host.empty() && !startsWithNoCase(host, "localhost")) return std::nullopt;
        // The prefix test alone would let "localhost.example" through; "localhost" has 9
        // characters.
        if (!host.empty() && host.size() != 9) return std::nullopt;
        if (slash == std::string_view::npos) return std::nullopt;
        rest = rest.substr(slash);
    }
    if (!rest.starts_with("/")) return std::nullopt;
    std::string path = percentDecoded(rest);
    // Checked after decoding, as "%00" becomes a NUL only there.
    if (path.find('\0') != std::string::npos) return std::nullopt;
    return std::filesystem::path(path);
}

}  // namespace zv
