#pragma once
// Style sheet text made safe for the layout engine's parser before it sees it.
//
// The parser handles "@media" blocks and ":not(" selectors by recursion, at a cost that grows with
// the square of the depth, so a sheet nested beyond a small bound is not used at all: 20,000
// nested "@media {" overflow the stack, and as many ":not(" take many seconds. And its removal of
// comments loops for ever on some comments left open, so comments are removed before it looks.
#include <string>
#include <string_view>

namespace zv {

// `css` with its comments removed as the layout engine removes them (repeatedly, the first "/*" to
// the next "*/", so removing one may join a new one), and a comment left open running to the end.
std::string withoutComments(std::string_view css);

// The deepest nesting of `{`, `(` or `[` (each kind counted on its own, comments and strings
// included), counted until it passes `limit`. A closer with nothing open is ignored; an unclosed
// opener counts.
int styleSheetNesting(std::string_view css, int limit);

}  // namespace zv
