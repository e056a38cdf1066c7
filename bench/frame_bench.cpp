// Cost of one full-screen frame of real screens, beside a bare cairo paint of as many
// full-screen layers at the same scale (the target: a frame costs at most twice that).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <sstream>

#include "ZarvelloAppDelegate.h"
#include "platform/app/Application.h"

using namespace zv;

namespace {

struct Screen {
    std::unique_ptr<Application> app;
    std::ostringstream log;

    explicit Screen(double scale) {
        PlatformServices services;
        services.logStream = &log;
        services.bundle = ZV_DEFAULT_BUNDLE;
        services.documents = std::filesystem::temp_directory_path() / "zv-bench-docs";
        services.scale = scale;
        app = std::make_unique<Application>(std::move(services));
        app->launch(std::make_shared<ZarvelloAppDelegate>());
        app->present();
    }
    void tap(Point p) {
        app->touchDown(0, p);
        app->present();
        app->touchUp(0, p);
        wait(2);
    }
    void wait(double seconds) { app->advanceTo(app->clock().now() + seconds); }
};

int countVisibleViews(const View& view) {
    if (view.hidden() || view.alpha() <= 0) return 0;
    int n = 1;
    for (const auto& child : view.subviews()) n += countVisibleViews(*child);
    return n;
}

void measureFrames(benchmark::State& state, Screen& screen) {
    for (auto _ : state) {
        screen.app->compositor().setNeedsDisplay();
        benchmark::DoNotOptimize(screen.app->present());
    }
    state.counters["layers"] = countVisibleViews(screen.app->window());
}

void BM_MainMenuFrame(benchmark::State& state) {
    Screen screen(static_cast<double>(state.range(0)));
    screen.tap({150, 328});  // agree
    measureFrames(state, screen);
}

void BM_HistoryPanelFrame(benchmark::State& state) {
    Screen screen(static_cast<double>(state.range(0)));
    screen.tap({150, 328});  // agree
    screen.tap({80, 319});   // History
    measureFrames(state, screen);
}

// N full-screen translucent layers painted one over the other: the baseline.
void BM_LayersBaseline(benchmark::State& state) {
    double scale = static_cast<double>(state.range(0));
    int layers = static_cast<int>(state.range(1));
    int w = static_cast<int>(320 * scale), h = static_cast<int>(480 * scale);
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_t* layer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* lc = cairo_create(layer);
    cairo_set_source_rgba(lc, 0.4, 0.3, 0.2, 0.7);
    cairo_paint(lc);
    cairo_destroy(lc);
    for (auto _ : state) {
        cairo_t* cr = cairo_create(target);
        for (int i = 0; i < layers; ++i) {
            cairo_set_source_surface(cr, layer, 0, 0);
            cairo_paint(cr);
        }
        cairo_destroy(cr);
        cairo_surface_flush(target);
    }
    cairo_surface_destroy(layer);
    cairo_surface_destroy(target);
}

}  // namespace

BENCHMARK(BM_MainMenuFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HistoryPanelFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
// 12 and 16: the layers of the main menu and of the History panel (see their "layers" counters).
BENCHMARK(BM_LayersBaseline)->ArgsProduct({{1, 2}, {12, 16}})->Unit(benchmark::kMicrosecond);
