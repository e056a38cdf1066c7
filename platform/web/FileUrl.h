#pragma once
// File addresses: a path written as a "file://" URL and back, with percent-escapes.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zv {

// "file://" and the path made absolute and normal, bytes outside the unreserved and path characters escaped.
std::string fileUrl(const std::filesystem::path& path);

// "%41" becomes "A"; a '%' not followed by two hex digits stays as it is.
std::string percentDecoded(std::string_view text);

// The path of "file:///p", "file:/p" or "file://localhost/p" (query and fragment dropped);
// nothing for another host, another scheme or an escaped NUL.
std::optional<std::filesystem::path> pathOfFileUrl(std::string_view url);

// The scheme of an absolute URL in lower case ("http", "file"), empty for a relative reference.
std::string urlScheme(std::string_view url);

}  // namespace zv
