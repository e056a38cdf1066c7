/*
 * Prices a style sheet from its text alone. One walk over the sheet cuts out the selectors; each
 * is reduced to two counts, its descendant and its general sibling combinators, and the counts
 * become binomial coefficients summed over the page's depths. Both the coefficients and the sum
 * stop growing soon after `limit`, so a result above it says that the limit was passed, not by how
 * much.
 */
#include "platform/web/SelectorCost.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace zv {
namespace {

// C(n, k) in doubles, stopping once it passes `limit`.
double choose(double n, int k, double limit) {
    if (k <= 0) return 1;
    if (n < k) return 0;
    double c = 1;
    // Each pass turns C(n, i) into C(n, i + 1): C(5, 3) goes 5, 10, 10.
    for (int i = 0; i < k && c <= limit; ++i) c = c * (n - i) / (i + 1);
    return c;
}

bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// From the opening quote at `i`, past the closing one. A backslash takes the next character with
// it, which can carry `i` beyond the end, so the result is clamped; an unclosed string runs to the
// end.
size_t pastString(std::string_view css, size_t i) {
    char quote = css[i++];
    while (i < css.size() && css[i] != quote) i += css[i] == '\\' ? 2 : 1;
    return std::min(css.size(), i + 1);
}

// From the `{` at `i`, past its matching `}`.
size_t pastBlock(std::string_view css, size_t i) {
    int depth = 0;
    while (i < css.size()) {
        char c = css[i];
        if (c == '"' || c == '\'') {
            i = pastString(css, i);
            continue;
        }
        if (c == '{') ++depth;
        if (c == '}' && --depth == 0) return i + 1;
        ++i;
    }
    return i;
}

struct Combinators {
    int descendants = 0;
    int siblings = 0;  // general ones, "~"
};

// The combinators of one selector, outside brackets, parentheses and strings.
Combinators combinatorsOf(std::string_view selector) {
    Combinators found;
    int inside = 0;
    // White space counts as a combinator only once another compound follows it: "a b" has one, "a
    // > b" and " a " have none.
    bool afterCompound = false, space = false;
    for (size_t i = 0; i < selector.size(); ++i) {
        char c = selector[i];
        if (c == '"' || c == '\'') {
            // The loop's own ++i makes up for the 1.
            i = pastString(selector, i) - 1;
            continue;
        }
        if (c == '(' || c == '[') ++inside;
        if ((c == ')' || c == ']') && inside > 0) --inside;
        // Bracketed text belongs to its compound, so the space in ":not(a b)" is not counted. The
        // closer is named because `inside` may already be back at 0.
        if (inside > 0 || c == ')' || c == ']') {
            if (space && afterCompound) ++found.descendants;
            space = false, afterCompound = true;
            continue;
        }
        if (isSpace(c)) {
            space = true;
        } else if (c == '>' || c == '+' || c == '~') {
            if (c == '~') ++found.siblings;
            space = false, afterCompound = false;
        } else {
            if (space && afterCompound) ++found.descendants;
            space = false, afterCompound = true;
        }
    }
    return found;
}

template <class F>
void eachSelector(std::string_view css, F&& f) {
    size_t i = 0, start = 0;
    while (i < css.size()) {
        char c = css[i];
        if (c == '"' || c == '\'') {
            i = pastString(css, i);
            continue;
        }
        // Ends a statement such as "@import" or closes a conditional group; what follows starts a
        // new prelude.
        if (c == ';' || c == '}') {
            start = ++i;
            continue;
        }
        if (c != '{') {
            ++i;
            continue;
        }
        std::string_view prelude = css.substr(start, i - start);
        size_t first = prelude.find_first_not_of(" \t\r\n\f");
        if (first != std::string_view::npos && prelude[first] == '@') {
            // Rules inside a conditional group are rules of the sheet; any other at-rule holds none.
            std::string name;
            for (size_t k = first + 1; k < prelude.size() && (std::isalnum(static_cast<unsigned char>(prelude[k])) || prelude[k] == '-'); ++k)
                name += static_cast<char>(std::tolower(static_cast<unsigned char>(prelude[k])));
            // A group is entered just past its brace, so this same loop meets its rules without
            // recursion.
            i = name == "media" || name == "supports" || name == "document" ? i + 1 : pastBlock(css, i);
            start = i;
            continue;
        }
        // The selector list, split at commas outside parentheses.
        int inside = 0;
        size_t from = 0;
        // One step past the end acts as a comma, to hand over the last selector.
        for (size_t k = 0; k <= prelude.size(); ++k) {
            char p = k < prelude.size() ? prelude[k] : ',';
            if (p == '(' || p == '[') ++inside;
            if ((p == ')' || p == ']') && inside > 0) --inside;
            if (p == ',' && inside == 0) {
                f(prelude.substr(from, k - from));
                from = k + 1;
            }
        }
        i = pastBlock(css, i);
        start = i;
    }
}

}  // namespace

double selectorCost(std::string_view css, const std::vector<double>& elementsAtDepth, double limit) {
    double elements = 0, widest = 0;
    for (double n : elementsAtDepth) elements += n, widest = std::max(widest, n);
    double cost = 0;
    eachSelector(css, [&](std::string_view selector) {
        if (cost > limit) return;
        Combinators c = combinatorsOf(selector);
        if (c.descendants == 0 && c.siblings == 0) {
            cost += elements;
            return;
        }
        // Siblings lie at one depth: no more of them than the most elements at any depth.
        double perSiblings = choose(widest, c.siblings, limit);
        // Every element costs at least one step, even with too few ancestors. For "a b" over
        // depths holding 1, 2 and 4 elements: 1 * 1 + 2 * 1 + 4 * 2 = 11.
        for (size_t d = 0; d < elementsAtDepth.size() && cost <= limit; ++d)
            cost += elementsAtDepth[d] * std::max(1.0, choose(double(d), c.descendants, limit) * perSiblings);
    });
    return cost;
}

}  // namespace zv
