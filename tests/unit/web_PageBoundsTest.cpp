/*
 * Checks the limits on style cost, table size, elements, words and picture pixels past which a
 * page load fails, and the sharing of loaded pictures. Small builders make pages under or over a
 * limit by repeating markup. Each load test writes p.html anew for every case, loads it and checks
 * both whether a page came back and the failure text. The cost counter and the picture store are
 * also tested on their own.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestPlatform.h"
#include "platform/web/SelectorCost.h"
#include "platform/web/WebEngine.h"
#include "platform/web/WebImages.h"
#include "platform/web/WebPage.h"

using namespace zv;

namespace {

// Puts `inside` under `divs` open ancestors, which is what makes descendant selectors costly.
std::string nested(int divs, const std::string& inside) {
    std::string html;
    for (int i = 0; i < divs; ++i) html += "<div>";
    html += inside;
    for (int i = 0; i < divs; ++i) html += "</div>";
    return html;
}

std::string table(int rows, const std::string& row) {
    std::string html = "<table>";
    // Rows and cells are left without end tags, which HTML allows: the next row or the table's end
    // closes them.
    for (int i = 0; i < rows; ++i) html += "<tr>" + row;
    return html + "</table>";
}

std::string repeated(int times, const std::string& text) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// The start of a PNG of the given size: its header says how many pixels it would take.
void writePngHeader(const std::filesystem::path& file, std::uint32_t width, std::uint32_t height) {
    unsigned char bytes[33] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (int i = 0; i < 4; ++i) {
        // Both sizes are stored highest byte first, from bytes 16 and 20: 4096 is 0x1000 and
        // becomes 0, 0, 0x10, 0.
        bytes[16 + i] = static_cast<unsigned char>(width >> (24 - 8 * i));
        bytes[20 + i] = static_cast<unsigned char>(height >> (24 - 8 * i));
    }
    bytes[24] = 8, bytes[25] = 2;  // 8 bits, RGB
    // The file ends after this header, with no picture data and a checksum left at zero, so it can
    // be measured but not decoded.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

}  // namespace

TEST(SelectorCost, CountsTheAncestorsAndSiblingsEachCombinatorMayTry) {
    // Ten elements at depth 10.
    std::vector<double> depths(11, 0);
    // `depths[d]` is the number of elements d levels deep. A selector costs the ten elements times
    // the ways to pick ancestors for its descendant steps: three steps among 10 ancestors give 10
    // * 9 * 8 / 6 = 120, so 1200 in all. Selectors separated by a comma add up, as do rules.
    depths[10] = 10;
    struct Case {
        const char* css;
        double cost;
    } cases[] = {
        {"p { color: red }", 10},
        {"div p { color: red }", 10 * 10},                     // C(10, 1)
        {"section div div p { color: red }", 10 * 120},        // C(10, 3)
        {"div > p, p + p { color: red }", 10 + 10},            // fixed steps
        {"h1 ~ p { color: red }", 10 * 10},                    // the preceding siblings: C(10, 1)
        {"a[title='x y'] b:not(.c d) { }", 10 * 10},           // spaces in brackets and parentheses are no combinators
        {"@media screen { div p { } } @font-face { src: url(a b) } p { }", 10 * 10 + 10},
        {"@import url(x.css); div  p{}", 10 * 10},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(selectorCost(c.css, depths, 1e12), c.cost) << c.css;
}

TEST(WebPage, StyleRulesTooCostlyToMatchFailTheLoadBeforeAnyIsMatched) {
    zvtest::TempFolder folder;
    auto engine = std::make_shared<WebEngine>();
    LinkPolicy policy{folder.path};
    struct Case {
        const char* what;
        std::string style;
        bool loads;
    } cases[] = {
        {"a selector of seven parts in a <style>", "<style>section div div div div div p{color:red}</style>", false},
        {"the same in a linked sheet", "<link rel=stylesheet href=s.css>", false},
        {"a selector of two parts", "<style>div p{color:red}</style>", true},
    };
    // Written once, since just the second case links to it.
    folder.writeText("s.css", "p { margin: 0 }\nsection div div div div div p { color: red }");
    for (const Case& c : cases) {
        // Below 100 divs, six descendant steps can be placed in C(100, 6), about 1.2 thousand
        // million, ways, while the two-part selector has about 100.
        folder.writeText("p.html", c.style + nested(100, "<p>deep</p>"));
        std::string failure;
        auto page = WebPage::load(folder.path / "p.html", policy, engine, {320, 480}, &failure);
        EXPECT_EQ(page != nullptr, c.loads) << c.what;
        if (!c.loads) {
            EXPECT_NE(failure.find("style rules too costly to match"), std::string::npos) << failure;
        }
    }
}

TEST(WebPage, TablesOfTooManyCellsOrTooWideAGridFailTheLoadBeforeTheyAreBuilt) {
    zvtest::TempFolder folder;
    auto engine = std::make_shared<WebEngine>();
    LinkPolicy policy{folder.path};
    // Nested tables count together: 200 outer cells and 200 * 100 inner ones make 20,200. The grid
    // counts rows times the widest row, with a colspan capped at 1000, so 1000 rows give 1,000,000
    // and 100 rows 100,000. One row 1000 wide among 600 gives 600,000 although there are only 600
    // cells.
    struct Case {
        const char* what;
        std::string html;
        const char* failure;  // empty: loads
    } cases[] = {
        {"100 x 50 cells", table(100, repeated(50, "<td>x")), ""},
        {"300 x 100 cells", table(300, repeated(100, "<td>x")), "tables of more than 20000 cells"},
        {"cells of tables within tables", table(200, "<td>" + table(1, repeated(100, "<td>x"))),
         "tables of more than 20000 cells"},
        {"1000 rows of colspan=10000", table(1000, "<td colspan=10000>x"),
         "tables wider and longer than 500000 columns times rows"},
        {"a colspan past 1000 counts as 1000", table(100, "<td colspan=\"99999\">x"), ""},
        {"600 rows, one of them 1000 wide", "<table><tr><td colspan=1000>x" + repeated(599, "<tr><td>x") + "</table>",
         "tables wider and longer than 500000 columns times rows"},
        {"a colspan that is no number counts as 1", table(500, "<td colspan=x>a<td COLSPAN = '0'>b"), ""},
    };
    for (const Case& c : cases) {
        folder.writeText("p.html", c.html);
        std::string failure;
        auto page = WebPage::load(folder.path / "p.html", policy, engine, {320, 480}, &failure);
        // The whole text is compared, so a page that fails for another reason is not taken for a
        // pass.
        EXPECT_EQ(failure, c.failure) << c.what;
        EXPECT_EQ(page != nullptr, std::string(c.failure).empty()) << c.what;
    }
}

TEST(WebPage, PagesOfTooManyElementsFailTheLoadBeforeTheyAreParsed) {
    // 300,000 spans took 27 s to parse and style; the count is of the tags as written.
    zvtest::TempFolder folder;
    auto engine = std::make_shared<WebEngine>();
    LinkPolicy policy{folder.path};
    // Taken from the class, so the cases move with the limit.
    const int bound = WebPage::kMaxElements;
    // Where each repeat holds two elements, bound / 2 + 1 repeats pass the limit whether it is
    // even or odd: 10 gives 12 and 11 gives 12.
    struct Case {
        const char* what;
        std::string html;
        bool loads;
    } cases[] = {
        {"a page of 10,000 spans", repeated(10000, "<span>x</span> "), true},
        {"one span past the bound", repeated(bound + 1, "<span>x</span>"), false},
        {"300,000 spans", "<p>" + repeated(300000, "<span>x</span>"), false},
        {"elements that close themselves count too", repeated(bound / 2 + 1, "<br><img>"), false},
        {"end tags, comments and a script's text count nothing",
         repeated(10000, "<b></b></i><!-- <span> -->") + "<script>" + repeated(bound, "<span>") + "</script>", true},
    };
    for (const Case& c : cases) {
        folder.writeText("p.html", c.html);
        std::string failure;
        auto page = WebPage::load(folder.path / "p.html", policy, engine, {320, 480}, &failure);
        EXPECT_EQ(page != nullptr, c.loads) << c.what;
        EXPECT_EQ(failure, c.loads ? "" : "more than " + std::to_string(bound) + " elements") << c.what;
    }
}

TEST(WebPage, PagesOfTooManyWordsFailTheLoadBeforeTheyAreParsed) {
    // The layout engine makes an element of every word: 8 MiB of "a a a" would take some 10 s and
    // 2.6 GB. Words are counted as it splits them; a long page of prose stays well within.
    zvtest::TempFolder folder;
    auto engine = std::make_shared<WebEngine>();
    LinkPolicy policy{folder.path};
    const int bound = WebPage::kMaxWords;
    std::string prose;
    while (prose.size() < (1 << 20))
        prose += "<p>The keep was raised in stone on the old motte, its walls some four metres thick.</p>\n";
    // The 8 MiB case is two bytes per word and three for the opening tag, 8,388,607 in all, one
    // short of 8 MiB. A hyphenated pair counts as two words, so half the limit plus one passes it.
    struct Case {
        const char* what;
        std::string html;
        bool loads;
    } cases[] = {
        {"1 MiB of prose", prose, true},
        {"one word past the bound", "<p>" + repeated(bound + 1, "a "), false},
        {"8 MiB of words", "<p>" + repeated((4 << 20) - 2, "a "), false},
        {"words between tags", repeated(bound / 2 + 1, "<b>a</b> b"), false},
        {"a line may break after a hyphen", "<p>" + repeated(bound / 2 + 1, "a-b "), false},
        {"and around every ideograph", "<p>" + repeated(bound + 1, "\u6f22"), false},
        {"attributes, comments and a script's text are no words",
         "<p title='" + repeated(bound, "a ") + "'><!--" + repeated(bound, "b ") + "--><script>" +
             repeated(bound, "c ") + "</script>words",
         true},
    };
    for (const Case& c : cases) {
        folder.writeText("p.html", c.html);
        std::string failure;
        auto page = WebPage::load(folder.path / "p.html", policy, engine, {320, 480}, &failure);
        EXPECT_EQ(page != nullptr, c.loads) << c.what;
        EXPECT_EQ(failure, c.loads ? "" : "more than " + std::to_string(bound) + " words") << c.what;
    }
}

TEST(WebPage, PicturesOfMoreThan32MiPixelsTogetherFailTheLoadBeforeAnyIsDecoded) {
    zvtest::TempFolder folder;
    auto engine = std::make_shared<WebEngine>();
    LinkPolicy policy{folder.path};
    writePngHeader(folder.path / "a.png", 4096, 4096);  // 16 Mi pixels each
    writePngHeader(folder.path / "b.png", 4096, 4096);
    writePngHeader(folder.path / "c.png", 4096, 4096);
    // Two of these make 2 * 16,777,216 = 33,554,432, exactly the limit, which still loads. A file
    // named several times counts once, and backgrounds and list marks count like img elements.
    struct Case {
        const char* html;
        bool loads;
    } cases[] = {
        {"<img src=a.png><img src=b.png>", true},                   // 32 Mi: the most
        {"<img src=a.png><img src=a.png><p style='background:url(a.png)'>", true},  // one picture, named thrice
        {"<img src=a.png><img src=b.png><img src=c.png>", false},
        {"<img src=a.png><div style='background:url(b.png)'></div><ul style='list-style-image:url(c.png)'><li>x</ul>",
         false},
    };
    for (const Case& c : cases) {
        folder.writeText("p.html", c.html);
        std::string failure;
        auto page = WebPage::load(folder.path / "p.html", policy, engine, {320, 480}, &failure);
        // None of these files can be decoded, so a load that succeeds shows that a broken picture
        // does not fail the page.
        EXPECT_EQ(page != nullptr, c.loads) << c.html;
        EXPECT_EQ(failure, c.loads ? "" : "pictures of more than 33554432 pixels together") << c.html;
    }
}

TEST(WebImages, APictureNoPageHoldsIsLetGoAndReadAgainWhenNamedAgain) {
    zvtest::TempFolder folder;
    folder.writePng("p.png", 8, 8, 1, 0, 0);
    LinkPolicy policy{folder.path};
    WebImages images;
    auto first = images.load(folder.path / "p.png", policy);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(images.load(folder.path / "p.png", policy), first);  // shared while a page holds it
    // A weak_ptr watches the picture without keeping it, so after the reset it expires only if the
    // store holds no share of its own.
    std::weak_ptr<Image> held = first;
    first.reset();
    EXPECT_TRUE(held.expired());
    // The store has to read the file again here and not hand out the expired entry.
    EXPECT_NE(images.load(folder.path / "p.png", policy), nullptr);
}
