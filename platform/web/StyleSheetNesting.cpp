/*
 * Measures nesting in one pass with a counter for each kind of bracket and no stack, so its own
 * memory use does not grow with the depth.
 */
#include "platform/web/StyleSheetNesting.h"

#include <algorithm>

namespace zv {

int styleSheetNesting(std::string_view css, int limit) {
    // Strings are counted too: the layout engine matches brackets without regard to quotes.
    int braces = 0, parens = 0, brackets = 0, deepest = 0;
    for (size_t i = 0; i < css.size() && deepest <= limit; ++i) {
        switch (css[i]) {
            case '/':
                if (i + 1 < css.size() && css[i + 1] == '*') {
                    size_t end = css.find("*/", i + 2);
                    // Lands on the closing "/", which the loop's ++i then passes; an unclosed
                    // comment ends the scan.
                    i = end == std::string_view::npos ? css.size() : end + 1;
                }
                break;
            // Kinds do not add up: "{({" gives 2, not 3.
            case '{': deepest = std::max(deepest, ++braces); break;
            case '(': deepest = std::max(deepest, ++parens); break;
            case '[': deepest = std::max(deepest, ++brackets); break;
            case '}': braces = std::max(0, braces - 1); break;
            case ')': parens = std::max(0, parens - 1); break;
            case ']': brackets = std::max(0, brackets - 1); break;
            default: break;
        }
    }
    return deepest;
}

}  // namespace zv
