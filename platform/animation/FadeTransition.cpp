// The new look over the old at alpha p. Exact wherever the new look is opaque (any layer with a
// background) and for a layer shown for the first time; under transparent parts of the new look the old
// one stays until the end. A true blend of both over the backdrop needs an intermediate surface, which
// costs more than twice this.
#include "platform/animation/TransitionKinds.h"
#include "platform/animation/TransitionPixels.h"
#include "platform/animation/TransitionShapes.h"

namespace zv::drawing {
namespace {

void drawFade(cairo_t* cr, const TransitionLooks& looks, TransitionSubtype, double p) {
    int w = looks.w, h = looks.h;
    cairo_surface_t *before = looks.before, *after = looks.after;
    // Two opaque looks mix in one pass of our own, where pixman would take four copies' time.
    if (crossFadeInto(cr, before, after, w, h, p)) return;
    paintAt(cr, before, 0, 0, {0, 0, double(w), double(h)});
    cairo_set_source_surface(cr, after, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_FAST);
    cairo_paint_with_alpha(cr, p);
}

}  // namespace

// Each pixel mixes both looks.
constinit const TransitionKind kFadeTransition{drawFade, opaqueWhereBothLooksAre};

}  // namespace zv::drawing
