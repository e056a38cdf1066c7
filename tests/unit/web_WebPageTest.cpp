#include <gtest/gtest.h>

#include <filesystem>

#include "TestPlatform.h"
#include "platform/graphics/CairoHandles.h"
#include "platform/web/WebEngine.h"
#include "platform/web/WebPage.h"

using namespace zv;
namespace fs = std::filesystem;

namespace {

struct Site {
    zvtest::TempFolder folder;
    zvtest::TempFolder outside;
    WebEngine engine;
    LinkPolicy policy{folder.path};

    std::unique_ptr<WebPage> load(const std::string& name, double width = 320) {
        auto page = WebPage::load(folder.path / name, policy, engine, {width, 480});
        if (page) page->layout(width, {width, 480});
        return page;
    }
    static unsigned pixel(const WebPage& page, double x, double y) {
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
    s.folder.writeText("css/look.css",
                       "#box { height: 40px; background: url(../red.png) repeat; }\n"
                       "@import url(more.css);\n");
    s.folder.writeText("css/more.css", "#other { height: 40px; background-color: #00ff00; }");
    s.outside.writeText("evil.css", "#box { background-color: #0000ff; background-image: none; }");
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
    EXPECT_NEAR(root->canvasColor().green, 0x50 / 255.0, 1e-9);
    EXPECT_TRUE(none->canvasColor().isClear());
}

TEST(WebPage, ReadsTheWidthThePageAsksFor) {
    Site s;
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
