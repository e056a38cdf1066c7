#pragma once
// The layout engine sets the words of every line left to right in the order they are written;
// right-to-left scripts (Hebrew, Arabic) are read from the right, and numbers or Latin words inside
// them from the left again. After a layout, each line's words are moved into the order they are read,
// within the span they take, by Unicode's bidirectional algorithm. Each word is already shaped in
// its own direction; only the words' places change, so drawing and hit testing follow.
#include <litehtml/litehtml.h>

#include <string_view>
#include <vector>

namespace zv {

// Whether `utf8` has a character of a right-to-left script.
bool hasRightToLeft(std::string_view utf8);

// The visual order of a line's words, given in written order (a space is a word " "), in a paragraph
// read left to right or (`rightToLeft`) right to left: the indices of the words from the left.
std::vector<int> visualOrder(const std::vector<std::string_view>& words, bool rightToLeft);

// Moves the words of every line under `root` (laid out) into the order they are read; a paragraph
// is right to left when it or an element round it says dir="rtl". Lines without a right-to-left
// character in a left-to-right paragraph are left alone. Returns whether any word moved.
bool reorderLines(const litehtml::element::ptr& root);

// The word (text, space or picture in a line) under `p` in page coordinates, by the words' own
// places: a link whose words were moved is no longer one box a line.
litehtml::element::ptr wordAt(const litehtml::element::ptr& root, int x, int y);

}  // namespace zv
