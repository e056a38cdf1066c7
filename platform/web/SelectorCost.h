#pragma once
// What matching a style sheet's rules against a page costs the layout engine, before it matches
// them. The engine matches a selector from its right end and, at each descendant combinator
// ("a b"), tries the element's ancestors one by one, then again from each of them for the next
// combinator, remembering nothing: a selector with k descendant combinators that fails costs up to
// C(d, k) steps at an element d deep. "section div div div div div p" over 100 nested divs is
// C(100, 6), 1.2e9 steps, 40 s. A general sibling combinator ("a ~ b") tries the preceding
// siblings the same way.
#include <string_view>
#include <vector>

namespace zv {

// The steps of matching every selector of `css` (comments removed) against a page whose
// elements lie `elementsAtDepth[d]` at each depth d, counted until it passes `limit`.
double selectorCost(std::string_view css, const std::vector<double>& elementsAtDepth, double limit);

}  // namespace zv
