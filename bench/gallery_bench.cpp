// A frame of the gallery's quarter turn and one of the site plan while a pinch zooms it, each beside
// a bare cairo paint of what that frame shows, timed in the same iterations: the counter "vs_bare" is
// the frame's time over the bare paint's (the target: at most 1.5).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <sstream>

#include "MainViewController.h"
#include "OverViewController.h"
#include "ZarvelloAppDelegate.h"
#include "platform/app/Application.h"

using namespace zv;

namespace {

using Clock = std::chrono::steady_clock;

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

// Times `frame` and `bare` alternately, so both see the same machine state; reports the frame's time.
void timeAgainstBare(benchmark::State& state, const std::function<void()>& frame, const std::function<void()>& bare) {
    double frameSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        frame();
        auto t1 = Clock::now();
        bare();
        auto t2 = Clock::now();
        double f = std::chrono::duration<double>(t1 - t0).count();
        frameSeconds += f;
        bareSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(f);
    }
    state.counters["bare_us"] = benchmark::Counter(bareSeconds * 1e6 / state.iterations());
    state.counters["vs_bare"] = benchmark::Counter(bareSeconds > 0 ? frameSeconds / bareSeconds : 0);
}

// Paints a picture with cairo as it shows in a frame: its own pixels, `placement` mapping points
// (of the view's bounds) to device pixels, drawn at its own size in points.
void paintPicture(cairo_t* cr, const cairo_matrix_t& placement, const Image& image, Rect rect, bool repeat) {
    cairo_save(cr);
    cairo_set_matrix(cr, &placement);
    cairo_rectangle(cr, rect.x, rect.y, rect.width, rect.height);
    cairo_translate(cr, rect.x, rect.y);
    cairo_scale(cr, 1 / image.pixelsPerPoint(), 1 / image.pixelsPerPoint());
    cairo_set_source_surface(cr, image.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    if (repeat) cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_REPEAT);
    cairo_fill(cr);
    cairo_restore(cr);
}

// The matrix from a view's bounds to device pixels, for its presented state, below a parent at the origin.
cairo_matrix_t placementOf(const PresentedState& s, double scale) {
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, scale, scale);
    cairo_matrix_translate(&m, s.center.x, s.center.y);
    cairo_matrix_t t;
    cairo_matrix_init(&t, s.transform.a, s.transform.b, s.transform.c, s.transform.d, s.transform.tx, s.transform.ty);
    cairo_matrix_multiply(&m, &t, &m);
    cairo_matrix_translate(&m, -s.bounds.width / 2 - s.bounds.x, -s.bounds.height / 2 - s.bounds.y);
    return m;
}

// Halfway through the opening turn: the photograph at 45 degrees over the black panel.
void BM_GalleryTurnFrame(benchmark::State& state) {
    double scale = static_cast<double>(state.range(0));
    App app(scale);
    app.tap({160, 150});
    double start = app.now();  // the turn starts at this commit, after the pause
    app.app->advanceTo(start + 0.25);
    auto& main = dynamic_cast<MainViewController&>(*app.delegate->navigationController()->topViewController());
    if (!main.galleryPhoto()->animation()) {
        state.SkipWithError("the photograph is not turning");
        return;
    }

    // What the frame shows: the panel's black, then the turned photograph, its frame and its three buttons.
    PictureBundle& bundle = app.app->bundle();
    auto photo = bundle.imageNamed("quorin_hill.jpg");
    auto frameImage = bundle.imageNamed("background_gallery.png");
    struct Shown {
        std::shared_ptr<Image> image;
        Rect rect;
    } buttons[] = {{bundle.imageNamed("gal_back_btn1.png"), {5, 10, 77, 45}},
                   {bundle.imageNamed("gal_backward_btn1.png"), {3, 60, 120, 200}},
                   {bundle.imageNamed("gal_forward_btn1.png"), {357, 60, 120, 200}}};
    cairo_matrix_t placement = placementOf(main.galleryPhoto()->presentedState(app.now()), scale);
    Compositor& compositor = app.app->compositor();
    cairo_surface_t* target =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, compositor.pixelWidth(), compositor.pixelHeight());
    auto bare = [&] {
        cairo_t* cr = cairo_create(target);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        paintPicture(cr, placement, *photo, {0, 0, 480, 320}, true);
        paintPicture(cr, placement, *frameImage, {0, 0, 480, 320}, false);
        for (const auto& b : buttons) paintPicture(cr, placement, *b.image, b.rect, false);
        cairo_destroy(cr);
        cairo_surface_flush(target);
    };
    auto frame = [&] {
        compositor.setNeedsDisplay();
        benchmark::DoNotOptimize(app.app->present());
    };
    timeAgainstBare(state, frame, bare);
    cairo_surface_destroy(target);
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

    // What the frame shows: black, the plan zoomed and cut to the window, the frame image and the back button.
    PictureBundle& bundle = app.app->bundle();
    auto plan = bundle.imageNamed("layout.png");
    auto frameImage = bundle.imageNamed("background_description_cut.png");
    auto back = bundle.imageNamed("back_btn1.png");
    Rect visible = window.frame();
    Point offset = window.contentOffset();
    double zoom = window.zoomScale();
    Compositor& compositor = app.app->compositor();
    cairo_surface_t* target =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, compositor.pixelWidth(), compositor.pixelHeight());
    cairo_matrix_t screen;
    cairo_matrix_init_scale(&screen, scale, scale);
    cairo_matrix_t planPlacement = screen;
    cairo_matrix_translate(&planPlacement, visible.x - offset.x, visible.y - offset.y);
    cairo_matrix_scale(&planPlacement, zoom, zoom);
    auto bare = [&] {
        cairo_t* cr = cairo_create(target);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        cairo_save(cr);
        cairo_set_matrix(cr, &screen);
        cairo_rectangle(cr, visible.x, visible.y, visible.width, visible.height);
        cairo_clip(cr);
        paintPicture(cr, planPlacement, *plan, {0, 0, plan->size().width, plan->size().height}, false);
        cairo_restore(cr);
        paintPicture(cr, screen, *frameImage, {0, 0, 320, 480}, false);
        paintPicture(cr, screen, *back, {-8, 1.5, 74, 50}, false);
        cairo_destroy(cr);
        cairo_surface_flush(target);
    };
    auto frame = [&] {
        compositor.setNeedsDisplay();
        benchmark::DoNotOptimize(app.app->present());
    };
    timeAgainstBare(state, frame, bare);
    cairo_surface_destroy(target);
}

}  // namespace

BENCHMARK(BM_SitePlanPinchFrame)->ArgName("scale")->Arg(2)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GalleryTurnFrame)->ArgName("scale")->Arg(2)->UseManualTime()->Unit(benchmark::kMicrosecond);
