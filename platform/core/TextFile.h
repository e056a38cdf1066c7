#pragma once
// Whole-file text reading for the bundle's text files. Whatever the file's
// encoding, the text comes back as valid UTF-8, ready for the text renderer.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zv {

// Reads the file whole and decodes it with decodeText. Nullopt when the file
// cannot be opened or read, or is a directory.
std::optional<std::string> readWholeText(const std::filesystem::path& path);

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

}  // namespace zv
