/*
 * Checks how local HTML pages, with their style sheets and pictures, are loaded, laid out and
 * drawn, and where the limits on them lie. Tests write files into a Site's temporary folder and
 * load a page from them, which comes back null when refused. What loaded is judged by its size, by
 * pixels of a cairo surface it was drawn on, or by the notes it keeps about style sheets left out.
 * The tests of limits build their input by repeating a piece of markup; the last test calls the
 * container's text splitting directly, with no page loaded.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "TestPlatform.h"
#include "platform/graphics/CairoHandles.h"
#include "platform/web/PageContainer.h"
#include "platform/web/WebEngine.h"
#include "platform/web/WebPage.h"

using namespace zv;
namespace fs = std::filesystem;

namespace {

// One temporary folder the policy is built from and a second one, outside, for files a page must
// not reach. Pages loaded through one Site share its engine.
struct Site {
    zvtest::TempFolder folder;
    zvtest::TempFolder outside;
    std::shared_ptr<WebEngine> engine = std::make_shared<WebEngine>();
    // Set from folder.path, so folder has to stay declared above: members are initialised in the
    // order they are declared.
    LinkPolicy policy{folder.path};

    // Gives null when the page is refused; otherwise lays it out at the given width, so size() and
    // drawing can be used at once. The default of 320 is the width of the surface pixel() draws
    // on.
    std::unique_ptr<WebPage> load(const std::string& name, double width = 320) {
        auto page = WebPage::load(folder.path / name, policy, engine, {width, 480});
        if (page) page->layout(width, {width, 480});
        return page;
    }
    // Draws the page afresh at one pixel a point, so page coordinates are pixel coordinates; they
    // have to lie within 320 by 200. The result reads as alpha, red, green, blue from the top
    // byte: 0xFFFF0000 is solid red.
    static unsigned pixel(WebPage& page, double x, double y) {
        auto surface = CairoSurface::image(CAIRO_FORMAT_ARGB32, 320, 200);
        auto cr = makeContext(surface);
        page.draw(cr.get(), {0, 0, 320, 200});
        return zvtest::pixelAt(surface.get(), static_cast<int>(x), static_cast<int>(y));
    }
};

}  // namespace

TEST(WebPage, LinkedStyleSheetsAndTheirPicturesResolveBesideTheSheet) {
    Site s;
    fs::create_directories(s.folder.path / "css");
    s.folder.writePng("red.png", 8, 8, 1, 0, 0);
    // The @import stands after a rule, where the CSS standard has browsers ignore it; here it has
    // to be followed, as the green pixel expected below shows.
    s.folder.writeText("css/look.css",
                       "#box { height: 40px; background: url(../red.png) repeat; }\n"
                       "@import url(more.css);\n");
    s.folder.writeText("css/more.css", "#other { height: 40px; background-color: #00ff00; }");
    s.outside.writeText("evil.css", "#box { background-color: #0000ff; background-image: none; }");
    // A link inside the folder to a file outside it. Its sheet comes after look.css in the page,
    // so if it were read its rule for #box would win: no picture, and blue instead of red.
    fs::create_symlink(s.outside.path / "evil.css", s.folder.path / "evil.css");
    s.folder.writeText("page.html",
                       "<html><head><link rel=\"stylesheet\" href=\"css/look.css\">"
                       "<link rel=\"stylesheet\" href=\"evil.css\"><link rel=\"stylesheet\" href=\"../x.css\">"
                       "</head><body style=\"margin:0\"><div id=\"box\"></div><div id=\"other\"></div></body></html>");
    auto page = s.load("page.html");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Site::pixel(*page, 100, 20), 0xFFFF0000u);  // the picture beside the sheet, not beside the page
    EXPECT_EQ(Site::pixel(*page, 100, 60), 0xFF00FF00u);  // a sheet the sheet imports
}

TEST(WebPage, TheCanvasTakesTheRootsOrTheBodysBackground) {
    Site s;
    s.folder.writeText("body.html", "<body style=\"background-color:#102030\"><p>x</p></body>");
    s.folder.writeText("root.html",
                       "<html style=\"background:#405060\"><body style=\"background:#ffffff\"></body></html>");
    s.folder.writeText("none.html", "<p>x</p>");
    auto body = s.load("body.html");
    auto root = s.load("root.html");
    auto none = s.load("none.html");
    EXPECT_NEAR(body->canvasColor().red, 0x10 / 255.0, 1e-9);
    EXPECT_NEAR(body->canvasColor().blue, 0x30 / 255.0, 1e-9);
    // The body here is white, so a green of 0x50 shows that the root's background goes first.
    EXPECT_NEAR(root->canvasColor().green, 0x50 / 255.0, 1e-9);
    EXPECT_TRUE(none->canvasColor().isClear());
}

TEST(WebPage, ReadsTheWidthThePageAsksFor) {
    Site s;
    // The width is held between 200 and 10000: 12 becomes 200 and 1e9 becomes 10000. Without a
    // number after "width=", or without a width at all, there is no value. Spaces round the "="
    // and a ";" before the width are accepted, and the meta name is found though written with a
    // capital.
    struct Case {
        const char* meta;
        std::optional<double> width;
    } cases[] = {
        {"width=640", 640},   {"initial-scale=1; width = 480", 480}, {"width=device-width", std::nullopt},
        {"width=12", 200},  // kept within what browsers allow
        {"width=1e9", 10000}, {"width=abc", std::nullopt},           {"initial-scale=2", std::nullopt},
    };
    for (const auto& c : cases) {
        s.folder.writeText("v.html",
                           std::string("<head><meta name=\"Viewport\" content=\"") + c.meta + "\"></head><p>x</p>");
        auto page = s.load("v.html");
        EXPECT_EQ(page->viewportWidth(), c.width) << c.meta;
    }
}

TEST(WebPage, FilesThatAreNoPageLoadNothing) {
    Site s;
    fs::create_directory(s.folder.path / "folder.html");
    EXPECT_EQ(s.load("missing.html"), nullptr);
    EXPECT_EQ(s.load("folder.html"), nullptr);
    std::string big(WebPage::kMaxBytes + 1, 'x');
    s.folder.writeText("big.html", big);
    EXPECT_EQ(s.load("big.html"), nullptr);
    s.folder.writeText("empty.html", "");
    auto empty = s.load("empty.html");
    ASSERT_NE(empty, nullptr);  // an empty file is an empty page
    EXPECT_EQ(empty->linkAt({10, 10}), std::nullopt);
}

TEST(WebPage, PagesNestedBeyondTheBoundLoadNothing) {
    // The layout engine builds, lays out and draws the tree by recursion, at a cost that grows
    // with the square of the depth: 20,000 nested elements overflow the stack. Pages stop at
    // the depth browsers' parsers keep to.
    auto nested = [](const std::string& open, const std::string& close, int depth) {
        std::string html;
        for (int i = 0; i < depth; ++i) html += open;
        html += "deep";
        for (int i = 0; i < depth; ++i) html += close;
        return html;
    };
    auto page = [](const std::string& body) { return "<html><body>" + body + "</body></html>"; };
    Site s;
    // html and body are two levels themselves, so kMaxNesting - 2 divs reach the bound exactly.
    s.folder.writeText("deepest.html", page(nested("<div>", "</div>", WebPage::kMaxNesting - 2)));
    s.folder.writeText("too-deep.html", page(nested("<div>", "</div>", 20000)));
    // The ">" inside the quotes belongs to the attribute and does not end the tag. With no end
    // tags, each span lies in the one before.
    s.folder.writeText("unclosed.html", page(nested("<span class='a>'>", "", WebPage::kMaxNesting + 1)));
    // In HTML the slash does not close a div, so these nest as unclosed ones do; in SVG, as in the
    // flat page below, it does close the element.
    s.folder.writeText("closed-in-place.html", page(nested("<div/>", "", WebPage::kMaxNesting + 1)));
    // What does not nest: void elements, optional end tags, comments, scripts, closed SVG elements.
    s.folder.writeText("flat.html", page(nested("<br><img src='x.png'><hr/><p>x", "", 2 * WebPage::kMaxNesting) +
                                         nested("<li>a<td>b<!-- <div> -->", "</li>", 2 * WebPage::kMaxNesting) +
                                         "<script>" + nested("<div>", "", 2 * WebPage::kMaxNesting) + "</script>" +
                                         nested("<svg><path d='M0 0'/><g/></svg>", "", 2 * WebPage::kMaxNesting) +
                                         nested("<div>", "</div>", 100)));
    auto deepest = s.load("deepest.html");
    ASSERT_NE(deepest, nullptr);
    EXPECT_GT(deepest->size().height, 0);
    EXPECT_EQ(s.load("too-deep.html"), nullptr);
    EXPECT_EQ(s.load("unclosed.html"), nullptr);
    EXPECT_EQ(s.load("closed-in-place.html"), nullptr);
    EXPECT_NE(s.load("flat.html"), nullptr);
}

TEST(WebPage, PagesTooCostlyToLayOutLoadNothing) {
    // The layout engine lays a table's contents out several times over, so each table nested in
    // another multiplied the work: 13 of them took 10 seconds to lay out.
    auto repeated = [](const std::string& text, int times) {
        std::string out;
        for (int i = 0; i < times; ++i) out += text;
        return out;
    };
    auto nested = [&](const std::string& open, const std::string& close, int depth,
                      const std::string& inside = "deep") {
        return repeated(open, depth) + inside + repeated(close, depth);
    };
    // Depth alone does not decide: 4 tables round 1,000 words load, 8 round 2,000 do not, and 300
    // side by side do. Divs and spans displayed as cells or rows are refused like tables, so tag
    // names alone cannot decide either.
    struct Case {
        const char* what;
        std::string body;
        bool loads;
    } cases[] = {
        {"tables nested 6 deep", nested("<table><tr><td>", "</td></tr></table>", 6), true},
        {"300 tables side by side", repeated("<table><tr><td>a</td><td>b</td></tr></table>", 300), true},
        {"a long page", repeated("<p>" + repeated("word ", 50) + "</p>", 400), true},
        {"tables nested 20 deep", nested("<table><tr><td>", "</td></tr></table>", 20), false},
        {"tables left open", repeated("<table><tr><td>x", 20), false},
        {"tables inside blocks inside cells", nested("<table><tr><td><div><p>", "</p></div></td></tr></table>", 20),
         false},
        {"cells of no table", nested("<div style=\"display:table-cell\">", "</div>", 20), false},
        {"rows of no table", nested("<span style=\"display:table-row\">", "</span>", 20), false},
        {"tables nested 4 deep round a text",
         nested("<table><tr><td>", "</td></tr></table>", 4, repeated("word ", 1000)), true},
        {"tables nested 8 deep round a long text",
         nested("<table><tr><td>", "</td></tr></table>", 8, repeated("word ", 2000)), false},
    };
    for (const auto& c : cases) {
        Site s;
        s.folder.writeText("p.html", "<html><body>" + c.body + "</body></html>");
        std::string failure;
        // Called directly, since Site::load passes no place for the reason. No layout follows, so
        // the refusal has to come from loading itself.
        auto page = WebPage::load(s.folder.path / "p.html", s.policy, s.engine, {320, 480}, &failure);
        EXPECT_EQ(page != nullptr, c.loads) << c.what;
        EXPECT_EQ(failure, c.loads ? "" : "too costly to lay out (tables nested too deeply)") << c.what;
    }
}

TEST(WebPage, StyleSheetsNestedTooDeeplyOrImportedInACircleAreLeftOut) {
    // The layout engine parses "@media" blocks, ":not(" and imports by recursion: 20,000 nested
    // "@media {" or a sheet importing itself overflowed the stack, 20,000 ":not(" took seconds.
    auto repeated = [](const std::string& text, int times) {
        std::string out;
        for (int i = 0; i < times; ++i) out += text;
        return out;
    };
    // Rules inside `levels` nested @media blocks: the rule's own block is one level more.
    auto inMedia = [&](int levels, const std::string& rules) {
        // inMedia(63, green) puts the rule's own braces at level 64, the deepest that is still
        // used; inMedia(64, green) makes 65.
        return repeated("@media screen {", levels) + rules + repeated("}", levels);
    };
    const std::string green = "#box { background-color: #00ff00; }";
    const int bound = PageContainer::kMaxStyleSheetNesting;
    struct Case {
        const char* what;
        std::string sheet;  // a.css, linked from the page; empty for none
        std::string style;  // the page's <style>
        bool green;
        const char* note;  // the start of the note the page holds, or "" for none
    } cases[] = {
        {"nested to the bound", inMedia(bound - 1, green), "", true, ""},
        {"one level more", inMedia(bound, green), "", false, "style sheet not used: nested more than 64 deep: file://"},
        {"20,000 @media", inMedia(20000, green), "", false, "style sheet not used"},
        {"20,000 :not(", green + repeated(":not(", 20000) + "p" + repeated(")", 20000) + "{color:red}", "", false,
         "style sheet not used"},
        {"unclosed parentheses", green + "p { color: " + repeated("(", 20000) + "}", "", false, "style sheet not used"},
        {"braces closed by parentheses", green + repeated("{)", 20000), "", false, "style sheet not used"},
        {"deep comment", "/* " + repeated("@media {", 20000) + " */" + green, "", true, ""},
        {"in a <style>", "", inMedia(20000, green), false,
         "style sheet not used: nested more than 64 deep: a <style> of"},
        {"a <style> to the bound", "", inMedia(bound - 1, green), true, ""},
        {"a comment left open", green + "c/*", "", true, ""},
        {"a comment left open in a <style>", "", "c/*" + green, false, ""},
        {"a sheet importing itself", "@import url(a.css);" + green, "", true, "style sheet not read again: file://"},
    };
    for (const auto& c : cases) {
        Site s;
        s.folder.writeText("a.css", c.sheet);
        std::string link = c.sheet.empty() ? "" : "<link rel=\"stylesheet\" href=\"a.css\">";
        s.folder.writeText("p.html", "<html><head>" + link + "<style>" + c.style +
                                         "</style></head><body style=\"margin:0\"><div id=\"box\" "
                                         "style=\"height:40px\"></div><p>the rest</p></body></html>");
        auto page = s.load("p.html");
        ASSERT_NE(page, nullptr) << c.what;
        EXPECT_EQ(Site::pixel(*page, 100, 20) == 0xFF00FF00u, c.green) << c.what;
        EXPECT_GT(page->size().height, 40) << c.what;  // the page itself shows
        if (*c.note) {
            ASSERT_EQ(page->notes().size(), 1u) << c.what;
            EXPECT_TRUE(page->notes()[0].starts_with(c.note)) << c.what << ": " << page->notes()[0];
        } else {
            // gtest builds the message only when the check fails, and then there is a first note
            // to print.
            EXPECT_TRUE(page->notes().empty()) << c.what << ": " << page->notes()[0];
        }
    }
}

TEST(WebPage, ImportsEndAtTheirBounds) {
    Site s;
    // b1 imports b2 ... imports b40, each a sheet deeper; a and c import each other.
    for (int i = 1; i <= 40; ++i) {
        // b40 imports b41.css, which is not written; the chain is to be cut before that, so this
        // needs kMaxImportDepth under 40.
        s.folder.writeText("b" + std::to_string(i) + ".css", "@import url(b" + std::to_string(i + 1) + ".css);\n#d" +
                                                                 std::to_string(i) + " { background-color: #00ff00; }");
    }
    s.folder.writeText("a.css", "@import url(c.css); #box { background-color: #00ff00; }");
    s.folder.writeText("c.css", "@import url(a.css); #other { background-color: #00ff00; }");
    std::string divs = "<div id=\"box\" style=\"height:4px\"></div><div id=\"other\" style=\"height:4px\"></div>";
    // Rows of 4 points: #box is row 0, #other row 1 and #d1 row 2, so the div numbered i is row i
    // + 1. The 42 rows take 168 points and fit the surface's height of 200.
    for (int i = 1; i <= 40; ++i) divs += "<div id=\"d" + std::to_string(i) + "\" style=\"height:4px\"></div>";
    s.folder.writeText("p.html",
                       "<html><head><link rel=\"stylesheet\" href=\"a.css\"><link rel=\"stylesheet\" href=\"b1.css\">"
                       "</head><body style=\"margin:0\">" +
                           divs + "</body></html>");
    auto page = s.load("p.html");
    ASSERT_NE(page, nullptr);
    auto surface = CairoSurface::image(CAIRO_FORMAT_ARGB32, 320, 200);
    auto cr = makeContext(surface);
    page->draw(cr.get(), {0, 0, 320, 200});
    auto greenAt = [&](int row) { return zvtest::pixelAt(surface.get(), 100, row * 4 + 2) == 0xFF00FF00u; };
    EXPECT_TRUE(greenAt(0));  // a.css
    EXPECT_TRUE(greenAt(1));  // c.css, which a.css imports; its import of a.css is not read again
    const int depth = PageContainer::kMaxImportDepth;
    // b1 is at depth 1, linked by the page. With a bound of 8, say, d1 to d8 would be green and
    // the second note below would name b9.css.
    for (int i = 1; i <= 40; ++i) EXPECT_EQ(greenAt(i + 1), i <= depth) << "b" << i;
    ASSERT_EQ(page->notes().size(), 2u);
    EXPECT_TRUE(page->notes()[0].starts_with("style sheet not read again: file://")) << page->notes()[0];
    EXPECT_TRUE(page->notes()[1].ends_with("/b" + std::to_string(depth + 1) + ".css")) << page->notes()[1];
}

namespace {

// A page of every kind of drawing: text in colours, faces and decorations, backgrounds plain,
// rounded and pictured, borders, list markers, a table and a clipping box.
const std::string kEverything =
    "<html><head><style>"
    "body{margin:0;font-family:serif;color:#223344} .r{background:#8e2d27;color:#fff;border-radius:11px;"
    "display:inline-block;width:22px;text-align:center} .b{border:3px solid #c99a45;padding:4px}"
    ".clip{overflow:hidden;height:30px;border-radius:8px;background:#e8dab4} td{border-bottom:1px solid #999}"
    "</style></head><body><h1>Heading <i>italic</i></h1><p><span class='r'>1</span> <b>Bold</b> and "
    "<a href='x.html'>a link</a> and <s>struck</s> text that runs on past the end of one line of the page.</p>"
    "<div class='b'><img src='pic.png' width='40' height='20'> boxed</div>"
    "<ul><li>disc</li></ul><ul style='list-style:circle'><li>circle</li></ul><ol><li>one</li><li>two</li></ol>"
    "<ul style='list-style:square'><li>square</li></ul>"
    "<table><tr><td>cell</td><td>another cell</td></tr></table>"
    "<div class='clip'>clipped<br>clipped<br>clipped<br>clipped</div>"
    "<div style='background:url(pic.png) repeat;height:30px'></div><p>Last words.</p>";

// Draws the visible part of the page with its top left corner at pixel 0, 0. The translation comes
// after the scaling and so counts in page points: with visible.y = 100 and a scale of 2, page y =
// 110 lands on pixel row 20. A fraction of a pixel in the size is cut off.
CairoSurface drawn(WebPage& page, Rect visible, double scale = 2) {
    auto surface = CairoSurface::image(CAIRO_FORMAT_ARGB32, static_cast<int>(visible.width * scale),
                                       static_cast<int>(visible.height * scale));
    auto cr = makeContext(surface);
    cairo_scale(cr.get(), scale, scale);
    cairo_translate(cr.get(), -visible.x, -visible.y);
    page.draw(cr.get(), visible);
    cairo_surface_flush(surface.get());
    return surface;
}

// Heights are compared first, so memcmp cannot run past a shorter surface. Widths are not
// compared: callers pass surfaces of equal width.
bool samePixels(const CairoSurface& a, const CairoSurface& b) {
    int h = cairo_image_surface_get_height(a.get());
    size_t bytes = size_t(cairo_image_surface_get_stride(a.get())) * h;
    return h == cairo_image_surface_get_height(b.get()) &&
           std::memcmp(cairo_image_surface_get_data(a.get()), cairo_image_surface_get_data(b.get()), bytes) == 0;
}

}  // namespace

TEST(WebPage, ALongPageDrawsWhatShowsOfItsWholeRecordWhereverItIsScrolled) {
    // However much text a page holds, it is recorded whole and a frame draws only what the bands of
    // the record hold in sight: the same pixels as every recorded item painted and cut to the strip,
    // at any offset, and at the top the same as the same content alone.
    Site s;
    s.folder.writePng("pic.png", 4, 4, 0.2, 0.6, 0.9);
    s.folder.writeText("small.html", kEverything);
    std::string words;
    // A paragraph is some 140 bytes, so 300 << 10 = 307,200 bytes take about 2,200 of them. They
    // differ only in their number, so far fewer texts are kept than words are placed.
    for (int i = 0; words.size() < (300 << 10); ++i) {
        words += "<p>Paragraph " + std::to_string(i) + " of filler words, <a href='x.html'>a link</a>, <b>bold</b>"
                 " and <img src='pic.png' width=8 height=8> words far below.</p>";
    }
    s.folder.writeText("large.html", kEverything + words + kEverything);
    auto small = s.load("small.html");
    auto large = s.load("large.html");
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    Rect top{0, 0, 320, small->size().height};
    EXPECT_TRUE(samePixels(drawn(*small, top), drawn(*large, top)));
    const DisplayList& list = large->displayList();
    EXPECT_GT(list.wordsPlaced(), 20000u);
    EXPECT_LT(list.textsKept(), 5000u) << "each different word is kept once";

    double height = large->size().height;
    for (double y : {height / 7, height / 3 + 250, height / 2 + 128, height - 97}) {
        Rect strip{0, std::floor(y), 320, 97};
        auto whole = CairoSurface::image(CAIRO_FORMAT_ARGB32, 640, 194);
        auto cr = makeContext(whole);
        cairo_scale(cr.get(), 2, 2);
        cairo_translate(cr.get(), 0, -strip.y);
        // This area reaches a million points past the page above and below, so nothing is left out
        // for being out of sight; the surface alone cuts the picture to the strip.
        large->draw(cr.get(), {0, -1e6, 1e4, height + 2e6});
        cairo_surface_flush(whole.get());
        EXPECT_TRUE(samePixels(drawn(*large, strip), whole)) << "at " << strip.y;
    }
}

TEST(WebPage, DrawsWhatLiesInSightAsTheWholePageShowsIt) {
    // Every frame draws only what lies in sight: at any offset, what shows is that part of the whole.
    Site s;
    s.folder.writePng("pic.png", 4, 4, 0.2, 0.6, 0.9);
    s.folder.writeText("p.html", kEverything);
    auto page = s.load("p.html");
    ASSERT_NE(page, nullptr);
    double height = std::floor(page->size().height);
    auto whole = drawn(*page, {0, 0, 320, height});
    // Steps of 37 cut lines, borders and pictures at differing heights. A rest shorter than 37 at
    // the end is not compared.
    for (double top = 0; top + 37 <= height; top += 37) {
        auto strip = drawn(*page, {0, top, 320, 37});
        auto part = CairoSurface::image(CAIRO_FORMAT_ARGB32, 640, 74);
        auto cr = makeContext(part);
        // The whole picture holds two pixels a point and this context is not scaled, so the offset
        // is in pixels: at top = 37 the copy starts at row 74.
        cairo_set_source_surface(cr.get(), whole.get(), 0, -top * 2);
        cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr.get());
        cairo_surface_flush(part.get());
        EXPECT_TRUE(samePixels(strip, part)) << "at " << top;
    }
}

TEST(WebPage, WordsEndWhereALineMayBreak) {
    // At spaces, as the layout engine splits text, and inside runs without a space where Unicode's
    // line breaking rules allow a break.
    struct Case {
        const char* text;
        const char* split;  // words in [], spaces as _
    } cases[] = {
        {"one two", "[one]_[two]"},
        {" lead\\tand\\ntrail ", "_[lead]_[and]_[trail]_"},
        {"www.quorin-castle.example.org", "[www.quorin-][castle.example.org]"},
        {"siege\u2014time", "[siege][\u2014][time]"},  // a dash may stand alone at a line's end or start
        {"1290-1310", "[1290-1310]"},
        {"-5 \u00b0C", "[-5]_[\u00b0C]"},
        {"\u57ce\u5821\u82b1\u56ed", "[\u57ce][\u5821][\u82b1][\u56ed]"},
        {"caf\u00e9", "[caf\u00e9]"},
    };
    Site s;
    PageContainer container(s.folder.path / "p.html", s.policy, s.engine->fonts(), s.engine->images());
    for (const auto& c : cases) {
        std::string text = c.text, out;
        // The cases spell a tab and a newline as a backslash and a letter. Each is replaced by the
        // real character here, while the failure message prints the spelled form. The replacement
        // holds no backslash, so the search comes to an end.
        for (size_t at; (at = text.find("\\t")) != std::string::npos;) text.replace(at, 2, "\t");
        for (size_t at; (at = text.find("\\n")) != std::string::npos;) text.replace(at, 2, "\n");
        // The pieces are joined in the order the callbacks get them: a space, "lead", a tab and
        // "and" give _[lead]_[and], with tab and newline shown as _ too. A hyphen stays with the
        // word before it, and between digits, as in 1290-1310, it allows no break.
        container.split_text(
            text.c_str(), [&](const char* word) { out += "[" + std::string(word) + "]"; },
            [&](const char*) { out += "_"; });
        EXPECT_EQ(out, c.split) << c.text;
    }
}
