#include "platform/core/TextFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>

#include "platform/core/EventLog.h"

namespace zv {

namespace {

constexpr char32_t replacementCharacter = 0xFFFD;

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

struct Utf8Step {
    size_t length;  // bytes consumed: the whole sequence, or its longest valid prefix (at least 1)
    bool valid;
};

// One step of UTF-8 decoding at i, following the well-formed byte ranges of
// the Unicode standard (Table 3-7).
Utf8Step utf8Step(std::string_view s, size_t i) {
    const auto lead = static_cast<unsigned char>(s[i]);
    if (lead < 0x80) return {1, true};
    size_t trailing = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        trailing = 1;
    } else if (lead == 0xE0) {
        trailing = 2;
        low = 0xA0;
    } else if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) {
        trailing = 2;
    } else if (lead == 0xED) {
        trailing = 2;
        high = 0x9F;
    } else if (lead == 0xF0) {
        trailing = 3;
        low = 0x90;
    } else if (lead >= 0xF1 && lead <= 0xF3) {
        trailing = 3;
    } else if (lead == 0xF4) {
        trailing = 3;
        high = 0x8F;
    } else {
        return {1, false};
    }
    for (size_t k = 1; k <= trailing; ++k) {
        if (i + k >= s.size()) return {k, false};
        const auto c = static_cast<unsigned char>(s[i + k]);
        if (c < low || c > high) return {k, false};
        low = 0x80;
        high = 0xBF;
    }
    return {trailing + 1, true};
}

std::string utf8WithReplacements(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        const Utf8Step step = utf8Step(bytes, i);
        if (step.valid)
            out.append(bytes.substr(i, step.length));
        else
            appendUtf8(out, replacementCharacter);
        i += step.length;
    }
    return out;
}

std::string latin1ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    for (char c : bytes) appendUtf8(out, static_cast<unsigned char>(c));
    return out;
}

std::string utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    auto unitAt = [&](size_t i) -> char16_t {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? static_cast<char16_t>(first << 8 | second) : static_cast<char16_t>(second << 8 | first);
    };
    auto isHigh = [](char16_t u) { return u >= 0xD800 && u <= 0xDBFF; };
    auto isLow = [](char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; };

    std::string out;
    out.reserve(bytes.size());
    size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const char16_t unit = unitAt(i);
        if (isHigh(unit) && i + 3 < bytes.size() && isLow(unitAt(i + 2))) {
            const char16_t low = unitAt(i + 2);
            appendUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(low) - 0xDC00));
            i += 2;
        } else if (isHigh(unit) || isLow(unit)) {
            appendUtf8(out, replacementCharacter);
        } else {
            appendUtf8(out, unit);
        }
    }
    if (i < bytes.size()) appendUtf8(out, replacementCharacter);
    return out;
}

bool startsWith(std::string_view bytes, std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; }

bool isUtf16(std::string_view bytes) { return startsWith(bytes, "\xFF\xFE") || startsWith(bytes, "\xFE\xFF"); }

// How much of a file cut at an arbitrary byte to keep, so that the cut falls
// between characters: otherwise a UTF-8 text would lose its validity (and be
// read as Latin-1 throughout) and a UTF-16 one would end in a half unit.
size_t characterBoundary(std::string_view bytes) {
    if (isUtf16(bytes)) {
        size_t end = 2 + (bytes.size() - 2) / 2 * 2;
        if (end >= 4) {
            const bool bigEndian = bytes[0] == '\xFE';
            const auto high = static_cast<unsigned char>(bytes[bigEndian ? end - 2 : end - 1]);
            if (high >= 0xD8 && high <= 0xDB) end -= 2;  // the first half of a surrogate pair
        }
        return end;
    }
    // A UTF-8 sequence left unfinished by the cut: a lead byte at most three bytes
    // back whose sequence runs out at the end. Anything else is kept as it is.
    for (size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const size_t at = bytes.size() - back;
        const auto c = static_cast<unsigned char>(bytes[at]);
        if ((c & 0xC0) == 0x80) continue;
        if (c >= 0xC0) {
            const Utf8Step step = utf8Step(bytes, at);
            if (!step.valid && at + step.length == bytes.size()) return at;
        }
        break;
    }
    return bytes.size();
}

}  // namespace

size_t utf8SequenceLength(std::string_view bytes, size_t at) {
    if (at >= bytes.size()) return 0;
    const Utf8Step step = utf8Step(bytes, at);
    return step.valid ? step.length : 0;
}

bool isValidUtf8(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        // Plain ASCII, most of any text, eight bytes a step: a 4 MiB text is checked within a frame.
        std::uint64_t word = 0;
        while (i + 8 <= bytes.size() && (std::memcpy(&word, bytes.data() + i, 8), (word & 0x8080808080808080ull) == 0))
            i += 8;
        if (i >= bytes.size()) break;
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        const Utf8Step step = utf8Step(bytes, i);
        if (!step.valid) return false;
        i += step.length;
    }
    return true;
}

std::string toValidUtf8(std::string_view bytes) {
    return isValidUtf8(bytes) ? std::string(bytes) : latin1ToUtf8(bytes);
}

std::string decodeText(std::string_view bytes) {
    if (startsWith(bytes, "\xEF\xBB\xBF")) return utf8WithReplacements(bytes.substr(3));
    if (startsWith(bytes, "\xFF\xFE")) return utf16ToUtf8(bytes.substr(2), false);
    if (startsWith(bytes, "\xFE\xFF")) return utf16ToUtf8(bytes.substr(2), true);
    return toValidUtf8(bytes);
}

std::optional<TextFileContent> readTextFile(const std::filesystem::path& path, size_t limit) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes;
    if (auto size = std::filesystem::file_size(path, error); !error) bytes.reserve(std::min<std::uintmax_t>(size, limit + 1));
    char buffer[16384];
    // One byte past the limit tells a file of exactly `limit` bytes from a longer one.
    while (bytes.size() <= limit) {
        const auto want = static_cast<std::streamsize>(std::min(sizeof buffer, limit + 1 - bytes.size()));
        if (!in.read(buffer, want) && in.gcount() == 0) break;
        bytes.append(buffer, static_cast<size_t>(in.gcount()));
    }
    if (in.bad()) return std::nullopt;
    TextFileContent content;
    if (bytes.size() > limit) {
        bytes.resize(limit);
        bytes.resize(characterBoundary(bytes));
        content.cut = true;
    }
    // Valid UTF-8 without a byte-order mark, as most texts are, is kept as it was read.
    bool plain = !startsWith(bytes, "\xEF\xBB\xBF") && !startsWith(bytes, "\xFF\xFE") && !startsWith(bytes, "\xFE\xFF");
    content.text = plain && isValidUtf8(bytes) ? std::move(bytes) : decodeText(bytes);
    return content;
}

std::optional<std::string> readWholeText(const std::filesystem::path& path, EventLog& log) {
    auto content = readTextFile(path);
    if (!content) return std::nullopt;
    if (content->cut)
        log.log(path.filename().string() + " is longer than " + std::to_string(kTextFileLimit) +
                " bytes; the rest of it is left out");
    return std::move(content->text);
}

}  // namespace zv
