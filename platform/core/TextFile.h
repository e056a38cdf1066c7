#pragma once
// Text reading for the bundle's text files. Whatever the file's encoding, the
// text comes back as valid UTF-8, ready for the text renderer.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zv {

class EventLog;

// The most of a text file that is read: 4 MiB (4,194,304 bytes). A history
// text of a few megabytes opens whole; a longer file is read up to the limit,
// cut back to the last whole character of its encoding, and the rest of it is
// left out, so no content file can hold the loop or the memory for long.
inline constexpr std::size_t kTextFileLimit = std::size_t{4} << 20;

struct TextFileContent {
    std::string text;  // valid UTF-8 (decodeText)
    bool cut = false;  // the file was longer than the limit; `text` is its beginning
};

// Reads at most `limit` bytes of the file and decodes them with decodeText.
// Nullopt when the file cannot be opened or read, or is a directory.
std::optional<TextFileContent> readTextFile(const std::filesystem::path& path, std::size_t limit = kTextFileLimit);

// A bundle text file, as readTextFile with the standard limit. A file cut at
// the limit writes one line to `log` that names it.
std::optional<std::string> readWholeText(const std::filesystem::path& path, EventLog& log);

// Decodes a text file's bytes to UTF-8, honouring a byte-order mark:
// UTF-8 BOM: dropped, and any invalid sequence after it becomes U+FFFD;
// UTF-16 LE or BE BOM: decoded, unpaired surrogates and an odd last byte
// becoming U+FFFD; no BOM: as toValidUtf8.
std::string decodeText(std::string_view bytes);

// Bytes that are valid UTF-8 come back unchanged; anything else is taken as
// Latin-1, so plain ASCII and legacy 8-bit text both read.
std::string toValidUtf8(std::string_view bytes);

// True for well-formed UTF-8: no overlong forms, surrogates or code points
// beyond U+10FFFF.
bool isValidUtf8(std::string_view bytes);

// The length of the well-formed UTF-8 sequence that starts at `at`, or 0 when
// the bytes there do not start one.
std::size_t utf8SequenceLength(std::string_view bytes, std::size_t at);

}  // namespace zv
