// Scrolling the History panel at scale 2, with the demo text and with a 2 MB text, each frame beside
// plain cairo painting exactly its pixels (FrameBaseline), taking turns; and opening the panel with
// the 2 MB text beside one pango layout of that text (and beside pango laying it out a paragraph at a
// time, as the text view does: one layout of all of it takes time that grows with the square of its
// length). Targets: a scrolling frame at most 1.0x its baseline.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "BenchApp.h"
#include "FrameBaseline.h"
#include "Turns.h"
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

// The demo text repeated to `bytes` (so its links and paragraphs are the demo's own).
std::string demoTextOf(size_t bytes) {
    auto file = readTextFile(fs::path(ZV_DEFAULT_BUNDLE) / "Description.txt");
    std::string demo = file ? file->text : "";
    std::string text;
    while (text.size() + demo.size() + 2 <= bytes) text += demo + "\n\n";
    text.append(demo, 0, std::min(demo.size(), bytes - text.size()));
    return text;
}

const std::string& bigText() {
    static const std::string text = demoTextOf(2'000'000);
    return text;
}

// The demo bundle, with a text of its own in place of Description.txt.
struct BundleWithText {
    fs::path folder = fs::temp_directory_path() / ("zv-bench-bundle-" + std::to_string(getpid()));
    explicit BundleWithText(const std::string& text) {
        fs::create_directories(folder);
        for (const auto& entry : fs::directory_iterator(ZV_DEFAULT_BUNDLE)) {
            if (entry.path().filename() == "Description.txt") continue;
            fs::create_symlink(entry.path(), folder / entry.path().filename());
        }
        std::ofstream(folder / "Description.txt", std::ios::binary) << text;
    }
    ~BundleWithText() {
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

// Each frame beside plain cairo painting exactly its pixels (FrameBaseline, planned anew at each
// offset outside the timing), taking turns; the text's lines in sight are drawn by the text view in both.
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
    panel.app->present();
    zvbench::ScrollOffsets offsets{std::min(text->maximumContentOffset().y, 40000.0), kStep};
    Compositor& compositor = panel.app->compositor();
    CairoSurface target = CairoSurface::image(CAIRO_FORMAT_ARGB32, compositor.pixelWidth(), compositor.pixelHeight());
    std::unique_ptr<zvbench::FrameBaseline> baseline;
    auto prepare = [&] {
        text->setContentOffset({0, offsets.next()});
        baseline = std::make_unique<zvbench::FrameBaseline>(*panel.app);
    };
    auto frame = [&] { benchmark::DoNotOptimize(panel.app->present()); };
    // A frame draws only where it changed (what the compositor tells the window): the baseline
    // paints there, as the last frame drew.
    zvbench::DamagedPaint damaged(compositor);
    auto paint = [&] { damaged(*baseline, target); };
    zvbench::inTurns(state, frame, paint, prepare);
    state.counters["pixels_differ"] =
        static_cast<double>(zvbench::differingPixels(compositor.framebuffer(), target.get()));
}

void BM_HistoryScrollFrame(benchmark::State& state) { scrollFrames(state, ZV_DEFAULT_BUNDLE); }

void BM_HistoryScrollFrame2MB(benchmark::State& state) {
    BundleWithText bundle(bigText());
    scrollFrames(state, bundle.folder);
}

// Opening: the tap on History until the panel's first frame is drawn (the text read, what shows laid
// out, the transition's looks taken), for texts up to the 4 MiB bound. The rest of the text is laid
// out afterwards in slices on the run loop, a frame drawn after each: "slice_ms" is one slice and its
// frame (what one turn of the window's loop costs meanwhile), "rest_s" the virtual time all slices take.
void BM_HistoryOpen(benchmark::State& state) {
    size_t bytes = static_cast<size_t>(state.range(0)) * 1024;
    BundleWithText bundle(demoTextOf(bytes));
    Panel panel(bundle.folder);
    double rest = 0, restVirtual = 0;
    for (auto _ : state) {
        panel.app->touchDown(0, {80, 319});
        panel.app->present();
        auto t0 = std::chrono::steady_clock::now();
        panel.app->touchUp(0, {80, 319});
        panel.app->present();
        auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        auto text = panel.text();
        double opened = panel.app->clock().now();
        while (text && !text->laidOutWhole()) panel.wait(0.1);
        rest += std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
        restVirtual += panel.app->clock().now() - opened;
        panel.wait(1);
        panel.tap({22, 26});  // back
        panel.wait(1);
    }
    double slices = std::ceil(double(bytes) / TextView::kSliceBytes);
    state.counters["slice_ms"] = rest * 1e3 / double(state.iterations()) / slices;
    state.counters["rest_s"] = restVirtual / double(state.iterations());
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

BENCHMARK(BM_HistoryScrollFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HistoryScrollFrame2MB)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HistoryOpen)->ArgName("KiB")->Arg(64)->Arg(256)->Arg(1024)->Arg(4096)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PangoLayout2MB)->Unit(benchmark::kMillisecond)->Iterations(1);  // some 40 s
BENCHMARK(BM_PangoParagraphs2MB)->Unit(benchmark::kMillisecond)->Iterations(3);
