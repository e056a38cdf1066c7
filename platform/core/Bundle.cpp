/*
 * Finds content files in one flat folder and works out where a site's documents are kept. Lookups
 * accept a bare file name only and return a path just for an existing regular file. The documents
 * side makes its folder whenever the path is asked for, and gives each bundle other than the
 * built-in one a folder of its own, named after the bundle's resolved path.
 */
#include "platform/core/Bundle.h"

#include <cstdint>
#include <cstdio>
#include <system_error>

namespace zv {

Bundle::Bundle(std::filesystem::path folder) : folder_(std::move(folder)) {
    std::string s = folder_.string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    folder_ = s;
}

bool Bundle::isPlainFileName(std::string_view name) {
    return !name.empty() && name.find('/') == std::string_view::npos && name != "." && name != ".." &&
           name.find('\0') == std::string_view::npos;
}

std::optional<std::filesystem::path> Bundle::pathForResource(std::string_view name, std::string_view type) const {
    std::string file(name);
    if (!type.empty()) file += "." + std::string(type);
    // Checked after joining, so a slash in the type is caught too. Any ".." is refused, even
    // inside a name such as "a..b".
    if (!isPlainFileName(file) || file.find("..") != std::string::npos) return std::nullopt;
    std::error_code ec;
    auto path = folder_ / file;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    return path;
}

std::filesystem::path DocumentsFolder::path() const {
    // Errors are ignored, so the returned folder may not exist.
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    return folder_;
}

namespace {

// Different spellings of one folder must give the same text, since it is both compared and hashed.
std::filesystem::path canonicalFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
    if (ec) absolute = folder;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, ec);
    if (ec) canonical = absolute.lexically_normal();
    // "/a/b/" and "/a/b" are one folder.
    std::string text = canonical.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

// Changing this hash would send existing sites to new, empty folders.
std::uint64_t fnv1a64(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace

// A bundle at "/a/my site" gets "my_site-" plus 16 hex digits under "sites". The hash covers the
// full path, so "/b/my site" gets another folder.
std::filesystem::path DocumentsFolder::defaultFor(const std::filesystem::path& base,
                                                  const std::filesystem::path& bundle,
                                                  const std::filesystem::path& builtInBundle) {
    std::filesystem::path folder = canonicalFolder(bundle);
    if (!builtInBundle.empty() && folder == canonicalFolder(builtInBundle)) return base;
    std::string name;
    for (char c : folder.filename().string()) {
        if (name.size() == 40) break;
        bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '_' || c == '-';
        name += kept ? c : '_';
    }
    if (name.empty() || name == "." || name == "..") name = "site";
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(fnv1a64(folder.string())));
    return base / "sites" / (name + "-" + hash);
}

}  // namespace zv
