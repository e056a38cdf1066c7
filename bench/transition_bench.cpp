// Whole app frames in the middle of the app's own transitions, at a quarter, half and three quarters
// of the way, each beside its baseline measured in the same run, taking turns: the two looks of the
// transition (the snapshots the compositor holds, in their own formats, or the screen as it was shown
// for a layer that had no look before) painted whole one over the other onto a surface like the
// framebuffer. Target: every transition frame at most 1.5x its baseline.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>

#include "BenchApp.h"
#include "FrameBaseline.h"
#include "platform/render/Snapshot.h"

using namespace zv;
using zvbench::BenchApp;

namespace {

using Steady = std::chrono::steady_clock;

double since(Steady::time_point t0) { return std::chrono::duration<double>(Steady::now() - t0).count(); }

View* findTransitioning(View& view) {
    if (view.runningTransition()) return &view;
    for (const auto& child : view.subviews())
        if (View* found = findTransitioning(*child)) return found;
    return nullptr;
}

CairoSurface copyOf(cairo_surface_t* surface) {
    CairoSurface copy = CairoSurface::image(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(surface),
                                            cairo_image_surface_get_height(surface));
    CairoContext cr = makeContext(copy);
    cairo_set_source_surface(cr.get(), surface, 0, 0);
    cairo_paint(cr.get());
    return withoutAlphaIfOpaque(std::move(copy));
}

struct Case {
    const char* name;
    // Brings the app to just before the change; the change itself follows in `start`.
    std::function<void(BenchApp&)> prepare;
    std::function<void(BenchApp&)> start;
};

void toMainMenu(BenchApp& s) {
    s.tap(BenchApp::kAgree);
    s.wait(2);
}

void toHistory(BenchApp& s) {
    toMainMenu(s);
    s.tap(BenchApp::kHistory);
    s.wait(1);
}

void toGallery(BenchApp& s) {
    toMainMenu(s);
    s.tap(BenchApp::kPhotoArea);
    s.wait(1);
}

// A fresh main screen pushed over the main screen with a transition on the navigation view, as the
// screens that return to the main screen do.
void returnWith(BenchApp& s, TransitionType type, TransitionSubtype subtype) {
    auto& navigation = *s.delegate->navigationController();
    MainViewController::pushFresh(navigation);
    navigation.view()->layer().addAnimation({type, subtype, 1.0}, "animation");
    s.app->commit();
}

const Case kCases[] = {
    {"moveIn_history_opens", toMainMenu,
     [](BenchApp& s) {
         s.app->touchDown(0, BenchApp::kHistory);
         s.app->touchUp(0, BenchApp::kHistory);
     }},
    {"reveal_history_closes", toHistory,
     [](BenchApp& s) {
         s.app->touchDown(0, BenchApp::kBack);
         s.app->touchUp(0, BenchApp::kBack);
     }},
    // The gallery's closing: the panel goes and the main screen fades in, through backAction.
    {"fade_panel_closes", toGallery,
     [](BenchApp& s) {
         s.app->touchDown(0, BenchApp::kGalleryBack);
         s.app->touchUp(0, BenchApp::kGalleryBack);
     }},
    {"curlUp_intro_leaves", [](BenchApp&) {},
     [](BenchApp& s) {
         s.app->touchDown(0, BenchApp::kAgree);
         s.app->touchUp(0, BenchApp::kAgree);
     }},
    {"reveal_screen_returns", toMainMenu,
     [](BenchApp& s) { returnWith(s, TransitionType::Reveal, TransitionSubtype::FromLeft); }},
    {"suck_screen_returns", toMainMenu,
     [](BenchApp& s) { returnWith(s, TransitionType::Suck, TransitionSubtype::FromBottom); }},
};

void transitionFrame(benchmark::State& state, const Case& c) {
    double scale = double(state.range(0)), progress = state.range(1) / 100.0;
    BenchApp screen(scale);
    c.prepare(screen);
    screen.settle();
    screen.app->present();
    CairoSurface shown = copyOf(screen.app->compositor().framebuffer());
    c.start(screen);
    View* layer = findTransitioning(screen.app->window());
    if (!layer) {
        state.SkipWithError("no transition started");
        return;
    }
    auto& running = *layer->runningTransition();
    screen.app->clock().advanceTo(screen.app->clock().now() + progress * running.transition().duration);
    cairo_surface_t* before = running.before() ? running.before() : shown.get();
    cairo_surface_t* after = running.after();

    Compositor& compositor = screen.app->compositor();
    CairoSurface target = CairoSurface::image(CAIRO_FORMAT_ARGB32, compositor.pixelWidth(), compositor.pixelHeight());
    auto drawFrame = [&] {
        auto t0 = Steady::now();
        benchmark::DoNotOptimize(screen.app->present());
        return since(t0);
    };
    auto drawBaseline = [&] {
        auto t0 = Steady::now();
        {
            CairoContext cr = makeContext(target);
            zvbench::paintTwoLayers(cr.get(), before, after);
        }
        cairo_surface_flush(target.get());
        return since(t0);
    };
    double frames = 0, baselines = 0;
    bool frameFirst = true;
    for (auto _ : state) {
        double frame = 0;
        if (frameFirst) {
            frame = drawFrame();
            baselines += drawBaseline();
        } else {
            baselines += drawBaseline();
            frame = drawFrame();
        }
        frameFirst = !frameFirst;
        frames += frame;
        state.SetIterationTime(frame);
    }
    auto format = [](cairo_surface_t* s) { return cairo_image_surface_get_format(s) == CAIRO_FORMAT_RGB24 ? 24 : 32; };
    state.counters["baseline_us"] = baselines * 1e6 / state.iterations();
    state.counters["ratio"] = frames / baselines;
    state.counters["old_bpp"] = format(before);  // 24: RGB24, 32: ARGB32
    state.counters["new_bpp"] = format(after);
}

const int registered = [] {
    for (const Case& c : kCases) {
        std::string name = std::string("BM_TransitionFrame/") + c.name;
        benchmark::RegisterBenchmark(name.c_str(), transitionFrame, c)
            ->ArgNames({"scale", "percent"})
            ->ArgsProduct({{1, 2}, {25, 50, 75}})
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
    return 0;
}();

}  // namespace
