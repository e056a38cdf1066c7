// Whole app frames of the app's own transitions at ten points of their way (5 %, 15 %, ... 95 %),
// each beside its baseline measured in the same run, taking turns: plain cairo painting the pixels such
// a frame really needs from the transition's looks (the snapshots the compositor holds, in their own
// formats, or the screen as it was shown for a layer that had no look before). A slide (move in,
// reveal) needs one screen: the band of the look underneath that still shows and the moving look's part
// inside the layer, each copied once; the curl and the suck about one screen, counted as the new look
// painted whole once; only the fade needs both looks whole, the new over the old at the frame's alpha.
// Target: every transition frame at most 1.5x its baseline.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "BenchApp.h"
#include "Turns.h"
#include "platform/render/Snapshot.h"

using namespace zv;
using zvbench::BenchApp;

namespace {

// The pixels a frame of the transition needs, at paced progress `p`, for a layer that covers the
// screen from its top-left corner (every case below).
void paintNeeded(cairo_t* cr, const Transition& t, double p, cairo_surface_t* before, cairo_surface_t* after) {
    int w = cairo_image_surface_get_width(after), h = cairo_image_surface_get_height(after);
    auto copy = [&](cairo_surface_t* look, double ox, double oy, double x0, double y0, double x1, double y1) {
        if (x1 <= x0 || y1 <= y0) return;
        cairo_set_source_surface(cr, look, ox, oy);
        cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
        cairo_fill(cr);
    };
    switch (t.type) {
        case TransitionType::MoveIn:
        case TransitionType::Reveal: {
            int mx = 0, my = 0;
            if (t.subtype == TransitionSubtype::FromLeft) mx = 1;
            if (t.subtype == TransitionSubtype::FromRight) mx = -1;
            if (t.subtype == TransitionSubtype::FromTop) my = 1;
            if (t.subtype == TransitionSubtype::FromBottom) my = -1;
            double size = mx ? w : h, moved = std::round(size * p);
            bool in = t.type == TransitionType::MoveIn;
            cairo_surface_t* top = in ? after : before;
            cairo_surface_t* under = in ? before : after;
            double ox = mx * (in ? moved - size : moved), oy = my * (in ? moved - size : moved);
            double x0 = std::max(0.0, ox), y0 = std::max(0.0, oy);
            double x1 = std::min<double>(w, w + ox), y1 = std::min<double>(h, h + oy);
            // The band that the moving look leaves, then the moving look.
            if (ox > 0) copy(under, 0, 0, 0, 0, ox, h);
            if (ox < 0) copy(under, 0, 0, w + ox, 0, w, h);
            if (oy > 0) copy(under, 0, 0, 0, 0, w, oy);
            if (oy < 0) copy(under, 0, 0, 0, h + oy, w, h);
            copy(top, ox, oy, x0, y0, x1, y1);
            break;
        }
        case TransitionType::Fade:
            copy(before, 0, 0, 0, 0, w, h);
            cairo_set_source_surface(cr, after, 0, 0);
            cairo_paint_with_alpha(cr, p);
            break;
        default: copy(after, 0, 0, 0, 0, w, h); break;
    }
}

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
    double paced = running.progressAt(screen.app->clock().now());
    auto frame = [&] { benchmark::DoNotOptimize(screen.app->present()); };
    auto baseline = [&] {
        {
            CairoContext cr = makeContext(target);
            paintNeeded(cr.get(), running.transition(), paced, before, after);
        }
        cairo_surface_flush(target.get());
    };
    zvbench::inTurns(state, frame, baseline);
    auto format = [](cairo_surface_t* s) { return cairo_image_surface_get_format(s) == CAIRO_FORMAT_RGB24 ? 24 : 32; };
    state.counters["old_bpp"] = format(before);  // 24: RGB24, 32: ARGB32
    state.counters["new_bpp"] = format(after);
}

const int registered = [] {
    for (const Case& c : kCases) {
        std::string name = std::string("BM_TransitionFrame/") + c.name;
        benchmark::RegisterBenchmark(name.c_str(), transitionFrame, c)
            ->ArgNames({"scale", "percent"})
            ->ArgsProduct({{1, 2}, {5, 15, 25, 35, 45, 55, 65, 75, 85, 95}})
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
    return 0;
}();

}  // namespace
