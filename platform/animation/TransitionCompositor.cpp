// The frames' ends and the picking of a kind's unit. Except in the fade, and under an opaque old look,
// the two looks never overlap: each pixel shows the one on top there, so progress 0 is exactly the old
// look and 1 exactly the new one even for layers with transparent parts.
#include "platform/animation/TransitionCompositor.h"

#include <algorithm>

#include "platform/animation/TransitionKinds.h"
#include "platform/animation/TransitionShapes.h"

namespace zv {

const TransitionKind& transitionKind(TransitionType type) {
    switch (type) {
        case TransitionType::MoveIn: return drawing::kMoveInTransition;
        case TransitionType::Reveal: return drawing::kRevealTransition;
        case TransitionType::Push: return drawing::kPushTransition;
        case TransitionType::Fade: return drawing::kFadeTransition;
        case TransitionType::Suck: return drawing::kSuckTransition;
        case TransitionType::CurlUp: return drawing::kCurlTransition;
    }
    return drawing::kFadeTransition;
}

PixelBox transitionOpaqueBox(int w, int h, cairo_surface_t* before, cairo_surface_t* after, TransitionType type,
                             TransitionSubtype subtype, double progress) {
    if (!after || w <= 0 || h <= 0) return {};
    double p = progress > 0 ? std::min(progress, 1.0) : 0.0;
    PixelBox whole{0, 0, w, h};
    if (p <= 0) return isOpaqueLook(before) ? whole : PixelBox{};
    if (p >= 1) return isOpaqueLook(after) ? whole : PixelBox{};
    return transitionKind(type).opaqueBox({w, h, before, after}, subtype, p);
}

void drawTransitionFrame(cairo_t* cr, int x, int y, int w, int h, cairo_surface_t* before, cairo_surface_t* after,
                         TransitionType type, TransitionSubtype subtype, double progress) {
    if (!cr || !after || w <= 0 || h <= 0) return;
    double p = progress > 0 ? std::min(progress, 1.0) : 0.0;  // also turns NaN into 0
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    drawing::Box whole{0, 0, double(w), double(h)};
    if (p <= 0) {
        drawing::paintAt(cr, before, 0, 0, whole);
    } else if (p >= 1) {
        drawing::paintAt(cr, after, 0, 0, whole);
    } else {
        transitionKind(type).draw(cr, {w, h, before, after}, subtype, p);
    }
    cairo_restore(cr);
}

}  // namespace zv
