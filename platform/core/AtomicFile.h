#pragma once
// Files that appear whole or not at all, and never over an existing one.
#include <filesystem>
#include <functional>

namespace zv {

// `fill` writes a new temporary file beside `target` (the path it is given does not exist yet)
// and returns true when that file is complete. The file then takes the name `target`, unless
// something already has that name. True when `target` was made; the temporary file never
// stays behind, whatever happens.
bool createFileAtomically(const std::filesystem::path& target,
                          const std::function<bool(const std::filesystem::path& temporary)>& fill);

// Copies a regular file byte for byte into a new file `to`, flushed to the disk; false on any
// error, in which case `to` may hold part of the copy.
bool copyFileContents(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace zv
