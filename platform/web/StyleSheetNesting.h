#pragma once
// How deeply a style sheet's blocks, parentheses and brackets nest. The layout engine parses
// "@media" blocks and ":not(" selectors by recursion, at a cost that grows with the square of the
// depth, so a sheet nested beyond a small bound is not used at all: 20,000 nested "@media {"
// overflow the stack, and as many ":not(" take many seconds.
#include <string_view>

namespace zv {

// The deepest nesting of `{`, `(` or `[` (each kind counted on its own, outside comments),
// counted until it passes `limit`. A closer with nothing open is ignored; an unclosed opener counts.
int styleSheetNesting(std::string_view css, int limit);

}  // namespace zv
