#pragma once
// Caret steps in UTF-8 text: a step moves by one whole character, never into one.
#include <cstddef>
#include <string>

namespace zv {

// The byte offset of the character before `at` (0 at the start).
size_t previousCharacter(const std::string& text, size_t at);
// The byte offset just past the character at `at` (the end at the end).
size_t nextCharacter(const std::string& text, size_t at);

}  // namespace zv
