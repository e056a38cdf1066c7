// A frame of the gallery's quarter turn at points of its way, and one of the site plan while a pinch
// zooms it, each beside plain cairo painting exactly that frame's pixels, the two taking turns
// (targets: the turn at most 8 ms a frame at scale 2, both at most 1.0x their baseline).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <sstream>

#include "FrameBaseline.h"
#include "MainViewController.h"
#include "OverViewController.h"
#include "Turns.h"
#include "ZarvelloAppDelegate.h"
#include "platform/app/Application.h"

using namespace zv;

namespace {

struct App {
    std::unique_ptr<Application> app;
    std::ostringstream log;
    std::shared_ptr<ZarvelloAppDelegate> delegate = std::make_shared<ZarvelloAppDelegate>();

    explicit App(double scale) {
        PlatformServices services;
        services.logStream = &log;
        services.bundle = ZV_DEFAULT_BUNDLE;
        services.documents = std::filesystem::temp_directory_path() / "zv-bench-docs";
        services.scale = scale;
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
    double now() { return app->clock().now(); }
};

// Frame and baseline in turns; plain cairo painting exactly the frame's pixels (FrameBaseline: the
// plan's clips, the pictures' visible tiles, turned or scaled as the frame has them).
void measureAgainstBaseline(benchmark::State& state, Application& app) {
    zvbench::FrameBaseline baseline(app);
    Compositor& compositor = app.compositor();
    CairoSurface target = CairoSurface::image(CAIRO_FORMAT_ARGB32, compositor.pixelWidth(), compositor.pixelHeight());
    auto frame = [&] {
        compositor.setNeedsDisplay();
        benchmark::DoNotOptimize(app.present());
    };
    auto paint = [&] {
        {
            CairoContext cr = makeContext(target);
            baseline.paint(cr.get());
        }
        cairo_surface_flush(target.get());
    };
    zvbench::inTurns(state, frame, paint);
    state.counters["pixels_differ"] =
        static_cast<double>(zvbench::differingPixels(compositor.framebuffer(), target.get()));
}

// The opening turn at a point of its way (percent of its time; eased, so the last points lie
// near 90 degrees, where the photograph is widest across the rows).
void BM_GalleryTurnFrame(benchmark::State& state) {
    double scale = static_cast<double>(state.range(0));
    App app(scale);
    app.tap({160, 150});
    double start = app.now();  // the turn starts at this commit, after the pause
    app.app->advanceTo(start + 0.5 * static_cast<double>(state.range(1)) / 100);
    auto& main = dynamic_cast<MainViewController&>(*app.delegate->navigationController()->topViewController());
    if (!main.galleryPhoto()->animation()) {
        state.SkipWithError("the photograph is not turning");
        return;
    }
    const auto& t = main.galleryPhoto()->presentedState(app.now()).transform;
    measureAgainstBaseline(state, *app.app);
    state.counters["degrees"] = std::atan2(t.b, t.a) * 180 / M_PI;
}

// The site plan at 1.5 times its size, two fingers still on it.
void BM_SitePlanPinchFrame(benchmark::State& state) {
    double scale = static_cast<double>(state.range(0));
    App app(scale);
    app.tap({240, 319});  // Layout
    app.wait(1.5);
    auto& layout = dynamic_cast<OverViewController&>(*app.delegate->navigationController()->topViewController());
    Point centre{160, 265};
    app.app->touchDown(1, {centre.x - 50, centre.y});
    app.app->touchDown(2, {centre.x + 50, centre.y});
    for (int k = 1; k <= 30; ++k) {
        app.wait(1.0 / 60);
        double d = 50 * (1 + 0.5 * k / 30);
        app.app->touchMove(1, {centre.x - d, centre.y});
        app.app->touchMove(2, {centre.x + d, centre.y});
    }
    app.wait(1.0 / 60);
    ScrollView& window = *layout.contentView;
    if (!window.zooming() || std::abs(window.zoomScale() - 1.5) > 1e-9) {
        state.SkipWithError("the plan is not being pinched to 1.5");
        return;
    }

    measureAgainstBaseline(state, *app.app);
}

}  // namespace

BENCHMARK(BM_SitePlanPinchFrame)->ArgName("scale")->Arg(2)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GalleryTurnFrame)
    ->ArgNames({"scale", "percent"})
    ->ArgsProduct({{2}, {10, 30, 50, 70, 85, 95, 99}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
