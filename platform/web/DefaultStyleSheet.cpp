/*
 * Holds the style sheet as one constant text and hands out a view of it; parsing is left to the
 * caller. The rules begin with the display types of elements and go on to spacing, type style,
 * lists, tables and form controls. Where two rules meet, the more specific selector wins and,
 * between equals, the later one, so both the selectors and their order matter when editing.
 */
#include "platform/web/DefaultStyleSheet.h"

namespace zv {

// Several defaults lean on that precedence. [hidden] beats the plain display rules below it though
// it comes first, and a:not([href]) takes back the colour and underline set for a. Lists nested in
// lists drop their top and bottom margins, and a third-level ul gets squares over the circles of
// the second. Heading margins count in the heading's own font size: under a 16px parent, h1 is
// 32px with margins of 21.44px. Cells inherit their vertical alignment from the row, which
// inherits middle from its row group.
std::string_view defaultStyleSheet() {
    // Values follow the usual rendering of HTML in browsers, so pages written for one look alike here.
    static constexpr std::string_view kSheet = R"CSS(
html { display: block; position: relative; }
head, meta, title, link, style, script, template, noscript, base, datalist, param { display: none; }
[hidden], area, map { display: none; }
body { display: block; margin: 8px; }

address, article, aside, blockquote, center, details, dialog, dd, div, dl, dt, fieldset, figcaption,
figure, footer, form, header, hgroup, hr, legend, main, menu, nav, ol, p, pre, section, summary, ul {
    display: block;
}
span, a, abbr, b, bdi, bdo, cite, code, data, dfn, em, font, i, kbd, label, mark, q, s, samp, small,
strike, strong, sub, sup, time, tt, u, var { display: inline; }

p { margin-top: 1em; margin-bottom: 1em; }
blockquote, figure { margin: 1em 40px; }
center { text-align: center; }
[dir=rtl] { text-align: right; }
[dir=ltr] { text-align: left; }
address { font-style: italic; }

h1, h2, h3, h4, h5, h6 { display: block; font-weight: bold; }
h1 { font-size: 2em; margin-top: 0.67em; margin-bottom: 0.67em; }
h2 { font-size: 1.5em; margin-top: 0.83em; margin-bottom: 0.83em; }
h3 { font-size: 1.17em; margin-top: 1em; margin-bottom: 1em; }
h4 { font-size: 1em; margin-top: 1.33em; margin-bottom: 1.33em; }
h5 { font-size: 0.83em; margin-top: 1.67em; margin-bottom: 1.67em; }
h6 { font-size: 0.67em; margin-top: 2.33em; margin-bottom: 2.33em; }

b, strong, th { font-weight: bold; }
i, em, cite, dfn, var { font-style: italic; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
small { font-size: smaller; }
big { font-size: larger; }
sub { vertical-align: sub; font-size: smaller; }
sup { vertical-align: super; font-size: smaller; }
mark { background-color: yellow; color: black; }
code, kbd, samp, tt { font-family: monospace; }
pre, xmp, listing, plaintext { display: block; font-family: monospace; white-space: pre; margin: 1em 0; }

a { color: #0000ee; text-decoration: underline; cursor: pointer; }
a:not([href]) { color: inherit; text-decoration: none; cursor: auto; }

br { display: inline-block; }
br[clear="all"], br[clear="both"] { clear: both; }
br[clear="left"] { clear: left; }
br[clear="right"] { clear: right; }
img { display: inline-block; }
img[align="left"] { float: left; }
img[align="right"] { float: right; }
hr { display: block; height: 0; margin: 0.5em auto; border: 1px inset gray; }

ul, menu, dir { display: block; list-style-type: disc; margin-top: 1em; margin-bottom: 1em; padding-left: 40px; }
ol { display: block; list-style-type: decimal; margin-top: 1em; margin-bottom: 1em; padding-left: 40px; }
li { display: list-item; }
ul ul, ol ul, menu ul, ul menu { list-style-type: circle; }
ul ul ul, ul ol ul, ol ul ul, ol ol ul { list-style-type: square; }
ul ul, ul ol, ol ol, ol ul { margin-top: 0; margin-bottom: 0; }
ol[type="a"] { list-style-type: lower-alpha; }
ol[type="A"] { list-style-type: upper-alpha; }
ol[type="i"] { list-style-type: lower-roman; }
ol[type="I"] { list-style-type: upper-roman; }
dl { margin-top: 1em; margin-bottom: 1em; }
dd { margin-left: 40px; }

table { display: table; border-collapse: separate; border-spacing: 2px; border-color: gray; }
caption { display: table-caption; text-align: center; }
thead { display: table-header-group; vertical-align: middle; }
tbody { display: table-row-group; vertical-align: middle; }
tfoot { display: table-footer-group; vertical-align: middle; }
col { display: table-column; }
colgroup { display: table-column-group; }
tr { display: table-row; vertical-align: inherit; }
td, th { display: table-cell; vertical-align: inherit; padding: 1px; }
th { text-align: center; }
td[nowrap], th[nowrap] { white-space: nowrap; }
table[border] td, table[border] th { border: 1px inset gray; }
table[border] { border-style: outset; }

input, button, select, textarea { display: inline-block; }
input[type="hidden"] { display: none; }
)CSS";
    // The view points into static storage, so it stays valid for the whole run and there is
    // nothing to free. The text is a raw string: quotes and parentheses in the rules need no
    // escaping.
    return kSheet;
}

}  // namespace zv
