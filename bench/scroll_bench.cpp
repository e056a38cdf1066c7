// Scrolling the History panel at scale 2, with the demo text and with a 2 MB text, beside a bare
// cairo paint of what such a frame shows (the panel's pattern, the text view's black, the lines in
// sight, the frame picture, the back button and the indicator, each at its own size, into the same
// ARGB framebuffer); and opening the panel with the 2 MB text beside one pango layout of that text
// (and beside pango laying it out a paragraph at a time, as the text view does: one layout of all of
// it takes time that grows with the square of its length).
// Targets: a frame at most 1.5 times its baseline, the opening at most 1.5 times the layout.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "BenchApp.h"
#include "MainViewController.h"
#include "ZarvelloAppDelegate.h"
#include "platform/app/Application.h"
#include "platform/core/TextFile.h"
#include "platform/graphics/CairoHandles.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextContext.h"
#include "platform/nav/NavigationController.h"
#include "platform/ui/TextView.h"

using namespace zv;
namespace fs = std::filesystem;

namespace {

constexpr double kScale = 2;
constexpr double kStep = 9;  // points a frame: a brisk flick
const Rect kTextFrame{3, 50, 312, 455};

// The demo text repeated to about 2 MB (so its links and paragraphs are the demo's own).
const std::string& bigText() {
    static const std::string text = [] {
        auto file = readTextFile(fs::path(ZV_DEFAULT_BUNDLE) / "Description.txt");
        std::string demo = file ? file->text : "";
        std::string big;
        while (big.size() < 2'000'000) big += demo + "\n\n";
        return big;
    }();
    return text;
}

// The demo bundle, with the 2 MB text in place of Description.txt when asked.
struct Bundle2MB {
    fs::path folder = fs::temp_directory_path() / ("zv-bench-bundle-" + std::to_string(getpid()));
    Bundle2MB() {
        fs::create_directories(folder);
        for (const auto& entry : fs::directory_iterator(ZV_DEFAULT_BUNDLE)) {
            if (entry.path().filename() == "Description.txt") continue;
            fs::create_symlink(entry.path(), folder / entry.path().filename());
        }
        std::ofstream(folder / "Description.txt", std::ios::binary) << bigText();
    }
    ~Bundle2MB() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

struct Panel {
    std::ostringstream log;
    std::unique_ptr<Application> app;
    std::shared_ptr<ZarvelloAppDelegate> delegate = std::make_shared<ZarvelloAppDelegate>();

    explicit Panel(const fs::path& bundle) {
        PlatformServices services;
        services.logStream = &log;
        services.bundle = bundle;
        services.documents = fs::temp_directory_path() / "zv-bench-docs";
        services.scale = kScale;
        app = std::make_unique<Application>(std::move(services));
        app->launch(delegate);
        app->present();
        tap({150, 328});  // agree
        wait(2);
    }
    void tap(Point p) {
        app->touchDown(0, p);
        app->present();
        app->touchUp(0, p);
    }
    void wait(double seconds) { app->advanceTo(app->clock().now() + seconds); }
    std::shared_ptr<TextView> text() {
        auto main =
            std::dynamic_pointer_cast<MainViewController>(delegate->navigationController()->viewControllers()[0]);
        if (!main || !main->descriptionPanel()) return nullptr;
        return std::dynamic_pointer_cast<TextView>(main->descriptionPanel()->subviews().front());
    }
};

PangoLayoutHandle textLayout(PangoContext* context, const std::string& text) {
    PangoLayoutHandle layout(pango_layout_new(context));
    PangoFontDescriptionHandle font = Font::named("Verdana", 15).description();
    pango_layout_set_font_description(layout.get(), font.get());
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    pango_layout_set_width(layout.get(), static_cast<int>((kTextFrame.width - 16) * PANGO_SCALE));
    pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
    return layout;
}

void scrollFrames(benchmark::State& state, const fs::path& bundle) {
    Panel panel(bundle);
    panel.tap({80, 319});  // History
    panel.wait(1);
    auto text = panel.text();
    if (!text) {
        state.SkipWithError("no history text view");
        return;
    }
    text->flashScrollIndicators();  // the clock stands still: they stay in sight, as while scrolling
    zvbench::ScrollOffsets offsets{std::min(text->maximumContentOffset().y, 40000.0), kStep};
    for (auto _ : state) {
        text->setContentOffset({0, offsets.next()});
        benchmark::DoNotOptimize(panel.app->present());
    }
}

void BM_HistoryScrollFrame(benchmark::State& state) { scrollFrames(state, ZV_DEFAULT_BUNDLE); }

void BM_HistoryScrollFrame2MB(benchmark::State& state) {
    Bundle2MB bundle;
    scrollFrames(state, bundle.folder);
}

// The bare paint of one scrolling frame of the panel.
struct FramePaint {
    zv::PictureBundle bundle{ZV_DEFAULT_BUNDLE, kScale};
    std::shared_ptr<Image> pattern = bundle.imageNamed("background_description.png");
    std::shared_ptr<Image> frame = bundle.imageNamed("background_description_cut.png");
    std::shared_ptr<Image> back = bundle.imageNamed("back_btn1.png");
    CairoSurface target = CairoSurface::image(CAIRO_FORMAT_ARGB32, 320 * kScale, 480 * kScale);
    PangoContextHandle context;
    PangoLayoutHandle layout;
    std::vector<std::pair<PangoLayoutLine*, double>> lines;  // each line and its baseline

    explicit FramePaint(const std::string& text) {
        context = makeTextContext();
        layout = textLayout(context.get(), text);
        PangoLayoutIter* iter = pango_layout_get_iter(layout.get());
        do {
            lines.emplace_back(pango_layout_iter_get_line_readonly(iter),
                               static_cast<double>(pango_layout_iter_get_baseline(iter)) / PANGO_SCALE);
        } while (pango_layout_iter_next_line(iter));
        pango_layout_iter_free(iter);
    }
    double height() const {
        int w = 0, h = 0;
        pango_layout_get_size(layout.get(), &w, &h);
        return static_cast<double>(h) / PANGO_SCALE + 16;
    }
    void picture(cairo_t* cr, const Image& image, double x, double y) {
        cairo_set_source_surface(cr, image.surface(), x * kScale, y * kScale);
        cairo_paint(cr);
    }
    void paint(double offset) {
        CairoContext cr = makeContext(target);
        cairo_t* c = cr.get();
        // The panel's pattern over the whole screen.
        CairoPattern tiles(pattern->createPattern());
        cairo_matrix_t m;
        cairo_matrix_init_scale(&m, 1 / kScale, 1 / kScale);
        cairo_pattern_set_matrix(tiles.get(), &m);
        cairo_set_source(c, tiles.get());
        cairo_paint(c);
        // The text view: black, then the lines in sight on the screen.
        cairo_scale(c, kScale, kScale);
        cairo_rectangle(c, kTextFrame.x, kTextFrame.y, kTextFrame.width, 480 - kTextFrame.y);
        cairo_set_source_rgb(c, 0, 0, 0);
        cairo_fill_preserve(c);
        cairo_clip(c);
        cairo_set_source_rgba(c, 0.996, 0.95, 0.647, 0.5);
        double top = offset - 8, bottom = offset + 480 - kTextFrame.y;
        auto first = std::lower_bound(lines.begin(), lines.end(), top - 10,
                                      [](const auto& line, double y) { return line.second < y; });
        for (auto it = first; it != lines.end() && it->second - 20 <= bottom; ++it) {
            cairo_move_to(c, kTextFrame.x + 8, kTextFrame.y + 8 + it->second - offset);
            pango_cairo_show_layout_line(c, it->first);
        }
        // The indicator.
        cairo_rectangle(c, kTextFrame.maxX() - 7, kTextFrame.y + 2 + 100, 5, 60);
        cairo_set_source_rgba(c, 0, 0, 0, 0.5);
        cairo_fill_preserve(c);
        cairo_set_source_rgba(c, 1, 1, 1, 0.55);
        cairo_stroke(c);
        cairo_reset_clip(c);
        cairo_identity_matrix(c);
        // The frame picture and the back button, each at its own size.
        picture(c, *frame, 0, 0);
        picture(c, *back, -8, 1.5);
        cairo_surface_flush(target.get());
    }
};

void paintFrames(benchmark::State& state, const std::string& text) {
    FramePaint paint(text);
    zvbench::ScrollOffsets offsets{std::min(paint.height() - 480 + 50, 40000.0), kStep};
    for (auto _ : state) paint.paint(offsets.next());
}

void BM_HistoryScrollBaseline(benchmark::State& state) {
    auto file = readTextFile(fs::path(ZV_DEFAULT_BUNDLE) / "Description.txt");
    paintFrames(state, file ? file->text : "");
}

void BM_HistoryScrollBaseline2MB(benchmark::State& state) { paintFrames(state, bigText()); }

// Opening: the tap on History until the first frame of the panel is drawn, text read and laid out.
void BM_HistoryOpen2MB(benchmark::State& state) {
    Bundle2MB bundle;
    Panel panel(bundle.folder);
    for (auto _ : state) {
        panel.tap({80, 319});
        panel.app->present();
        state.PauseTiming();
        panel.wait(1);
        panel.tap({22, 26});  // back
        panel.wait(1);
        state.ResumeTiming();
    }
}

// Pango laying out the 2 MB text once, at the text view's font and width.
void BM_PangoLayout2MB(benchmark::State& state) {
    PangoContextHandle context = makeTextContext();
    for (auto _ : state) {
        PangoLayoutHandle layout = textLayout(context.get(), bigText());
        int w = 0, h = 0;
        pango_layout_get_size(layout.get(), &w, &h);
        benchmark::DoNotOptimize(h);
    }
}

// The same text laid out a paragraph at a time with nothing else (no file, links or drawing): the
// least that opening can cost.
void BM_PangoParagraphs2MB(benchmark::State& state) {
    PangoContextHandle context = makeTextContext();
    const std::string& text = bigText();
    for (auto _ : state) {
        std::vector<PangoLayoutHandle> paragraphs;
        size_t begin = 0;
        while (begin <= text.size()) {
            size_t end = std::min(text.find('\n', begin), text.size());
            paragraphs.push_back(textLayout(context.get(), text.substr(begin, end - begin)));
            int w = 0, h = 0;
            pango_layout_get_size(paragraphs.back().get(), &w, &h);
            benchmark::DoNotOptimize(h);
            begin = end + 1;
        }
    }
}

}  // namespace

BENCHMARK(BM_HistoryScrollFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HistoryScrollBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HistoryScrollFrame2MB)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HistoryScrollBaseline2MB)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HistoryOpen2MB)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PangoLayout2MB)->Unit(benchmark::kMillisecond)->Iterations(1);  // some 40 s
BENCHMARK(BM_PangoParagraphs2MB)->Unit(benchmark::kMillisecond)->Iterations(3);
