/*
 * Loads small HTML bodies that bring no style of their own and checks the boxes, marks and links
 * the engine gives them. A PlainPage writes its page into a temporary folder, loads it, lays it
 * out and paints it into an image before the test body goes on. The tests then read element
 * frames, single pixels of the image or links at a point, all in one coordinate system where a
 * point is a pixel.
 */
#include <gtest/gtest.h>

#include "TestPlatform.h"
#include "platform/graphics/CairoHandles.h"
#include "platform/web/WebEngine.h"
#include "platform/web/WebPage.h"

using namespace zv;

namespace {

// One page without a style sheet of its own, laid out 320 points wide and drawn on white.
struct PlainPage {
    // The folder comes before the policy because members are initialised in this order and the
    // policy is built from folder.path. Destruction runs the other way, so the page goes before
    // the engine and the folder.
    zvtest::TempFolder folder;
    std::shared_ptr<WebEngine> engine = std::make_shared<WebEngine>();
    LinkPolicy policy{folder.path};
    std::unique_ptr<WebPage> page;
    CairoSurface pixels;

    explicit PlainPage(const std::string& body) {
        folder.writePng("red.png", 30, 20, 1, 0, 0);
        folder.writeText("page.html", "<html><head><title>t</title></head><body>" + body + "</body></html>");
        page = WebPage::load(folder.path / "page.html", policy, engine, {320, 480});
        page->layout(320, {320, 480});
        Size size = page->size();
        // The height is cut to whole pixels and one row added: a page 100.5 points high gets 101
        // rows, so its last partial row is kept.
        pixels = CairoSurface::image(CAIRO_FORMAT_ARGB32, 320, static_cast<int>(size.height) + 1);
        auto cr = makeContext(pixels);
        // A new ARGB image is transparent black, which inkBetween would take for ink, so it is
        // made white first.
        cairo_set_source_rgb(cr.get(), 1, 1, 1);
        cairo_paint(cr.get());
        page->draw(cr.get(), {0, 0, 320, size.height + 1});
    }
    // An unknown id gives a frame of -1s, which shows up as a plain mismatch in checks such as a
    // width of 304 and does not throw.
    Rect frame(const char* id) const { return page->elementFrame(id).value_or(Rect{-1, -1, -1, -1}); }
    unsigned pixel(double x, double y) const {
        return zvtest::pixelAt(pixels.get(), static_cast<int>(x), static_cast<int>(y));
    }
    // True when some pixel of the row segment is darker than light grey.
    bool inkBetween(double x0, double x1, double y) const {
        for (double x = x0; x < x1; ++x) {
            if ((pixel(x, y) & 0xFF) < 0xA0) return true;
        }
        return false;
    }
};

}  // namespace

TEST(DefaultStyleSheet, HeadingsAndParagraphsAreBlocksOfTheirOwn) {
    PlainPage p(
        "<h1 id=\"h1\">Title</h1><h2 id=\"h2\">Part</h2><p id=\"p\">Text</p><p id=\"q\">More</p>"
        "<div id=\"d\">Div</div><span id=\"s\">inline</span>");
    Rect h1 = p.frame("h1"), h2 = p.frame("h2"), para = p.frame("p"), next = p.frame("q");
    EXPECT_EQ(h1.x, 8);  // the body's margin
    // 320 less the margin of 8 on both sides.
    EXPECT_EQ(h1.width, 304);
    EXPECT_GT(h1.height, h2.height);
    EXPECT_GT(h2.height, para.height);
    EXPECT_GE(h2.y, h1.maxY() + 20);  // their margins apart
    EXPECT_GE(next.y, para.maxY() + 16);
    EXPECT_EQ(p.frame("d").width, 304);
    EXPECT_LT(p.frame("s").width, 100);
    EXPECT_EQ(p.page->title(), "t");
}

TEST(DefaultStyleSheet, ListsIndentTheirItemsAndMarkThem) {
    PlainPage p(
        "<ul><li id=\"u1\">One</li><li id=\"u2\">Two<ul><li id=\"n\">Nested</li></ul></li></ul>"
        "<ol><li id=\"o1\">First</li><li id=\"o2\">Second</li></ol>");
    Rect u1 = p.frame("u1"), u2 = p.frame("u2"), nested = p.frame("n"), o1 = p.frame("o1");
    EXPECT_EQ(u1.x, 48);
    // Each list level adds 40 to the left edge: 8 + 40 = 48, then 48 + 40 = 88.
    EXPECT_EQ(nested.x, 88);
    EXPECT_GT(u2.y, u1.y);
    // A disc left of each item's text, a number left of each ordered one.
    EXPECT_TRUE(p.inkBetween(u1.x - 20, u1.x - 2, u1.y + u1.height / 2));
    EXPECT_TRUE(p.inkBetween(o1.x - 24, o1.x - 2, o1.y + o1.height / 2));
    EXPECT_FALSE(p.inkBetween(8, u1.x - 24, u1.y + u1.height / 2));
}

TEST(DefaultStyleSheet, TablesLayCellsInRowsAndColumns) {
    PlainPage p(
        "<table><tr><th id=\"h1\">Season</th><th id=\"h2\">Open</th></tr>"
        "<tr><td id=\"a\">Summer</td><td id=\"b\">Daily</td></tr></table>");
    Rect h1 = p.frame("h1"), h2 = p.frame("h2"), a = p.frame("a"), b = p.frame("b");
    EXPECT_EQ(a.y, b.y);
    EXPECT_GT(b.x, a.maxX());
    EXPECT_GT(a.y, h1.maxY());
    EXPECT_EQ(h1.x, a.x);
    EXPECT_EQ(h2.y, h1.y);
}

TEST(DefaultStyleSheet, PicturesTakeTheirSizeAndShow) {
    PlainPage p(
        "<p>Before</p><img id=\"pic\" src=\"red.png\"><img id=\"big\" src=\"red.png\" width=\"60\" "
        "height=\"40\"><img id=\"gone\" src=\"missing.png\" width=\"10\" height=\"10\">");
    Rect pic = p.frame("pic"), big = p.frame("big");
    EXPECT_EQ(pic.width, 30);
    EXPECT_EQ(pic.height, 20);
    EXPECT_EQ(big.width, 60);
    EXPECT_EQ(big.height, 40);
    EXPECT_EQ(big.maxY(), pic.maxY());  // side by side on one baseline
    EXPECT_EQ(big.x, pic.maxX());
    EXPECT_EQ(p.pixel(pic.x + 15, pic.y + 10), 0xFFFF0000u);
    // This point is past the file's own 30 by 20 pixels, so it is red only if the picture was
    // scaled up to 60 by 40.
    EXPECT_EQ(p.pixel(big.x + 50, big.y + 30), 0xFFFF0000u);
    EXPECT_EQ(p.frame("gone").width, 10);  // a missing picture keeps its room and shows nothing
}

TEST(DefaultStyleSheet, LinksAreMarkedAndFoundUnderTheirText) {
    PlainPage p("<p>Go <a id=\"l\" href=\"next.html\">to the <b>next</b> page</a> now, or <a name=\"x\">here</a>.</p>");
    Rect link = p.frame("l");
    EXPECT_EQ(p.page->linkAt({link.x + 3, link.y + link.height / 2}), "next.html");
    EXPECT_EQ(p.page->linkAt({link.maxX() - 3, link.y + link.height / 2}), "next.html");  // through the <b>
    EXPECT_EQ(p.page->linkAt({link.x - 10, link.y + link.height / 2}), std::nullopt);
    EXPECT_EQ(p.page->linkAt({p.frame("x").x + 2, link.y + link.height / 2}), std::nullopt);
    // Link text is blue, the rest black.
    bool blue = false;
    for (double x = link.x; x < link.maxX() && !blue; ++x) {
        for (double y = link.y; y < link.maxY(); ++y) {
            unsigned c = p.pixel(x, y);
            // High blue with low red tells link text from both the white ground, where red is high
            // too, and black text, where blue is low.
            if ((c & 0xFF) > 0xC0 && ((c >> 16) & 0xFF) < 0x40) blue = true;
        }
    }
    EXPECT_TRUE(blue);
}
