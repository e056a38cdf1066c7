#pragma once
// Caret steps in UTF-8 text: a step moves by one whole character, never into one.
#include <cstddef>
#include <string>

namespace zv {

// The byte offset of the character before `at` (0 at the start).
size_t previousCharacter(const std::string& text, size_t at);
// The byte offset just past the character at `at` (the end at the end).
size_t nextCharacter(const std::string& text, size_t at);
// `at` cut to the text and moved back to the start of the character it falls in.
size_t characterBoundary(const std::string& text, size_t at);

}  // namespace zv
