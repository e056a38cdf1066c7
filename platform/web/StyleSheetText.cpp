#include "platform/web/StyleSheetText.h"

#include <algorithm>

namespace zv {

std::string withoutComments(std::string_view css) {
    // Built a character at a time, so that the "/" before a removed comment and the "*" after it
    // open the next one, as they do when the layout engine erases the comment in place.
    std::string out;
    out.reserve(css.size());
    for (size_t i = 0; i < css.size(); ++i) {
        out += css[i];
        if (css[i] != '*' || out.size() < 2 || out[out.size() - 2] != '/') continue;
        out.resize(out.size() - 2);
        size_t end = css.find("*/", i + 1);
        if (end == std::string_view::npos) break;
        i = end + 1;
    }
    return out;
}

int styleSheetNesting(std::string_view css, int limit) {
    // Quotes are not honoured: the layout engine matches brackets without regard to them.
    int braces = 0, parens = 0, brackets = 0, deepest = 0;
    for (size_t i = 0; i < css.size() && deepest <= limit; ++i) {
        switch (css[i]) {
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
