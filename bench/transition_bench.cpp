// One frame of each layer transition, beside one bare full-screen paint of the same size, so the cost
// of a transition frame reads as a multiple of a plain redraw.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <string>

#include "platform/animation/TransitionCompositor.h"
#include "platform/render/Snapshot.h"

namespace {

// An opaque screen-like look: a diagonal gradient with some text, as a snapshot of a real layer is.
cairo_surface_t* makeLook(int w, int h, double r, double g, double b) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_pattern_t* grad = cairo_pattern_create_linear(0, 0, w, h);
    cairo_pattern_add_color_stop_rgb(grad, 0, r, g, b);
    cairo_pattern_add_color_stop_rgb(grad, 1, b, r, g);
    cairo_set_source(cr, grad);
    cairo_paint(cr);
    cairo_pattern_destroy(grad);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_font_size(cr, h / 30.0);
    for (int i = 1; i < 20; ++i) {
        cairo_move_to(cr, w / 10.0, i * h / 20.0);
        cairo_show_text(cr, "The quick brown fox jumps over the lazy dog");
    }
    cairo_destroy(cr);
    return s;
}

struct Screen {
    int w, h;
    cairo_surface_t* target;
    cairo_surface_t* before;
    cairo_surface_t* after;
    cairo_t* cr;
    explicit Screen(int scale)
        : w(320 * scale),
          h(480 * scale),
          target(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)),
          before(makeLook(w, h, 0.9, 0.5, 0.2)),
          after(makeLook(w, h, 0.1, 0.3, 0.8)),
          cr(cairo_create(target)) {}
    ~Screen() {
        cairo_destroy(cr);
        cairo_surface_destroy(target);
        cairo_surface_destroy(before);
        cairo_surface_destroy(after);
    }
};

// A transition frame draws two full-screen layers, the old look and the new: the baseline paints both,
// as the plain layers (with alpha) that every view is drawn from.
void BM_TransitionBaseline(benchmark::State& state) {
    Screen screen(int(state.range(0)));
    for (auto _ : state) {
        cairo_set_source_surface(screen.cr, screen.before, 0, 0);
        cairo_paint(screen.cr);
        cairo_set_source_surface(screen.cr, screen.after, 0, 0);
        cairo_paint(screen.cr);
        cairo_surface_flush(screen.target);
    }
}
BENCHMARK(BM_TransitionBaseline)->ArgName("scale")->Arg(1)->Arg(2);

void transitionFrame(benchmark::State& state, zv::TransitionType type, zv::TransitionSubtype subtype) {
    Screen screen(int(state.range(0)));
    // As the compositor keeps them: opaque snapshots lose their alpha channel.
    screen.before = zv::withoutAlphaIfOpaque(screen.before);
    screen.after = zv::withoutAlphaIfOpaque(screen.after);
    for (auto _ : state) {
        zv::drawTransitionFrame(screen.cr, 0, 0, screen.w, screen.h, screen.before, screen.after, type, subtype, 0.5);
        cairo_surface_flush(screen.target);
    }
}

struct Case {
    zv::TransitionType type;
    zv::TransitionSubtype subtype;  // the one the app uses with that type
};

const int registered = [] {
    using zv::TransitionSubtype;
    using zv::TransitionType;
    for (Case c : {Case{TransitionType::MoveIn, TransitionSubtype::FromRight},
                   Case{TransitionType::Reveal, TransitionSubtype::FromRight},
                   Case{TransitionType::Fade, TransitionSubtype::FromLeft},
                   Case{TransitionType::Suck, TransitionSubtype::FromBottom},
                   Case{TransitionType::CurlUp, TransitionSubtype::FromBottom},
                   Case{TransitionType::Push, TransitionSubtype::FromRight}}) {
        std::string name = "BM_TransitionFrame/" + std::string(zv::transitionTypeName(c.type));
        benchmark::RegisterBenchmark(name.c_str(), transitionFrame, c.type, c.subtype)
            ->ArgName("scale")
            ->Arg(1)
            ->Arg(2);
    }
    return 0;
}();

}  // namespace
