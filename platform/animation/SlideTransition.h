#pragma once
// The slides (move in, reveal, push): one look moved by a whole-pixel offset over another, which
// shows only where the top one left the rectangle uncovered (one band along the side it moved away
// from). They fill pixel-aligned boxes from surface patterns, which pixman copies on its fast paths.
// A slide says only where its two looks lie; its drawing and its opaque box follow from that.
#include "platform/animation/TransitionKinds.h"
#include "platform/animation/TransitionShapes.h"

namespace zv::drawing {

struct Slide {
    cairo_surface_t* top;
    double ox, oy;
    cairo_surface_t* under;
    double ux, uy;
    Box covered, uncovered;  // worked out from the top look's offset
};

// The motion (x, y), a unit step, has gone `moved` whole pixels, and the new look still has `toGo`
// (at most 0) to go, along the same axis.
struct SlideMotion {
    int x, y;
    double moved, toGo;
};
using SlidePlacement = Slide (*)(const TransitionLooks& looks, const SlideMotion& motion);

Slide slideAt(const TransitionLooks& looks, TransitionSubtype subtype, double progress, SlidePlacement place);
void drawSlide(cairo_t* cr, const Slide& slide);
PixelBox opaqueBoxOf(const TransitionLooks& looks, const Slide& slide);

template <SlidePlacement Place>
constexpr TransitionKind slideKind() {
    return {[](cairo_t* cr, const TransitionLooks& looks, TransitionSubtype subtype, double p) {
                drawSlide(cr, slideAt(looks, subtype, p, Place));
            },
            [](const TransitionLooks& looks, TransitionSubtype subtype, double p) {
                return opaqueBoxOf(looks, slideAt(looks, subtype, p, Place));
            }};
}

}  // namespace zv::drawing
