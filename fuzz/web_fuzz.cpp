// Pages and style sheets of any bytes into the web view's page: read, parsed, laid out 320 points
// wide, asked for links and drawn. Nothing crashes, hangs or leaks; a laid-out page has a finite
// size at least as wide as its layout.
//
// Input: the page's HTML, then optionally a NUL byte and a style sheet that the page links to
// (its first element) and that may import the other files of the folder.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/graphics/CairoHandles.h"
#include "platform/web/WebEngine.h"
#include "platform/web/WebPage.h"

namespace fs = std::filesystem;

namespace {

// A folder with a picture (and its sharper twin) and a sheet beside the fuzzed page and sheet.
struct Site {
    fs::path root = fs::temp_directory_path() / ("zv-web-fuzz-" + std::to_string(getpid()));
    Site() {
        fs::create_directories(root / "sub");
        writePng(root / "p.png", 6, 4);
        writePng(root / "p@2x.png", 12, 8);
        std::ofstream(root / "sub" / "more.css") << "p { color: #123456; background: url(../p.png) repeat-x; }";
    }
    ~Site() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    static void writePng(const fs::path& file, int width, int height) {
        zv::CairoSurface surface = zv::CairoSurface::image(CAIRO_FORMAT_ARGB32, width, height);
        zv::CairoContext cr = zv::makeContext(surface);
        cairo_set_source_rgba(cr.get(), 0.2, 0.6, 0.9, 0.8);
        cairo_paint(cr.get());
        cairo_surface_write_to_png(surface.get(), file.c_str());
    }
    void write(const char* name, std::string_view text) const {
        std::ofstream(root / name, std::ios::binary | std::ios::trunc).write(text.data(), text.size());
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Site site;
    static zv::LinkPolicy policy(site.root);
    // The pictures are shared as a web view shares them across pages; each page has its own engine.
    static auto images = std::make_shared<zv::WebImages>();

    std::string_view input(reinterpret_cast<const char*>(data), size);
    size_t split = input.find('\0');
    std::string_view html = input.substr(0, split);
    std::string_view css = split == std::string_view::npos ? std::string_view{} : input.substr(split + 1);
    site.write("s.css", css);
    site.write("page.html", "<link rel=\"stylesheet\" href=\"s.css\">" + std::string(html));

    auto page = zv::WebPage::load(site.root / "page.html", policy, std::make_shared<zv::WebEngine>(images), {320, 480});
    if (!page) return 0;
    page->layout(320, {320, 480});
    zv::Size s = page->size();
    if (!std::isfinite(s.width) || !std::isfinite(s.height) || s.width < 320 || s.height < 0) __builtin_trap();

    // The top of the page at a quarter of its size, as a screen shows it, then a strip lower down.
    zv::CairoSurface surface = zv::CairoSurface::image(CAIRO_FORMAT_ARGB32, 80, 120);
    zv::CairoContext cr = zv::makeContext(surface);
    cairo_scale(cr.get(), 0.25, 0.25);
    page->draw(cr.get(), {0, 0, 320, 480});
    double lower = std::min(s.height, 4000.0);
    cairo_translate(cr.get(), 0, -lower);
    page->draw(cr.get(), {0, lower, 320, 480});
    for (double y = 0; y < 480; y += 37) {
        for (double x = 0; x < 320; x += 53) {
            if (auto href = page->linkAt({x, y}); href && href->size() > size + 64) __builtin_trap();
        }
    }
    page->elementFrame("a");
    page->canvasColor();
    return 0;
}
