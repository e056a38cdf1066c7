#pragma once
// The layout engine sets the words of every line left to right in the order they are written;
// right-to-left scripts (Hebrew, Arabic) are read from the right, and numbers or Latin words inside
// them from the left again. After a layout, each line's words are moved into the order they are read,
// within the span they take, by Unicode's bidirectional algorithm (directions found for the whole
// paragraph, then each line set). Each word is already shaped in
// its own direction; only the words' places change, so drawing and hit testing follow.
#include <litehtml/litehtml.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace zv {

// Whether `utf8` has a character of a right-to-left script.
bool hasRightToLeft(std::string_view utf8);

// A part of a word in a run of one direction, in a line's visual order: bytes [from, to) of word
// `word`, at embedding `level` (odd: right to left).
struct BidiPiece {
    int word;
    std::size_t from, to;
    int level;
};
// The pieces of a line's words (as for visualOrder) from the left. A word of one direction is one
// piece; a word such as "יום." ending a Hebrew run in a left-to-right line is two, set apart.
std::vector<BidiPiece> visualPieces(const std::vector<std::string_view>& words, bool rightToLeft);

// The visual order of a line's words, given in written order (a space is a word " "), in a paragraph
// read left to right or (`rightToLeft`) right to left: the indices of the words from the left.
std::vector<int> visualOrder(const std::vector<std::string_view>& words, bool rightToLeft);

// Moves the words of every line under `root` (laid out) into the order they are read; a paragraph
// is right to left when it or an element round it says dir="rtl". Lines without a right-to-left
// character in a left-to-right paragraph are left alone. Returns whether any word moved.
// A word set in pieces is drawn as them: keyed by where the word is drawn and its text, each piece's
// text (mirrored where the piece is right to left but has no letter to make its shaping so) and
// where it starts, from the word's start.
struct DrawnPiece {
    std::string text;
    int dx;
};
using SplitWords = std::map<std::tuple<int, int, std::string>, std::vector<DrawnPiece>>;
// `width` measures a piece of a word in the word's font.
bool reorderLines(const litehtml::element::ptr& root,
                  const std::function<int(const litehtml::element::ptr&, const std::string&)>& width,
                  SplitWords& split);

// The word (text, space or picture in a line) under `p` in page coordinates, by the words' own
// places: a link whose words were moved is no longer one box a line.
litehtml::element::ptr wordAt(const litehtml::element::ptr& root, int x, int y);

}  // namespace zv
