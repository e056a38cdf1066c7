/*
 * Places two looks for a sliding transition and draws them. slideAt() turns progress into a
 * whole-pixel motion, lets the given placement function set the offsets, then derives the two
 * boxes from the top look's offset. Drawing and the opaque box both read that result, so they
 * agree.
 */
#include "platform/animation/SlideTransition.h"

#include <algorithm>
#include <cmath>

namespace zv::drawing {
namespace {

// The unit step a subtype moves things by: FromRight moves leftwards.
void motionOf(TransitionSubtype subtype, int& dx, int& dy) {
    dx = dy = 0;
    switch (subtype) {
        case TransitionSubtype::FromLeft: dx = 1; break;
        case TransitionSubtype::FromRight: dx = -1; break;
        case TransitionSubtype::FromTop: dy = 1; break;
        case TransitionSubtype::FromBottom: dy = -1; break;
    }
}

// The casts lose nothing as long as the edges are whole pixels, which the rounding in slideAt()
// provides for.
PixelBox pixelBox(Box b) {
    if (b.empty()) return {};
    return {int(b.x0), int(b.y0), int(b.x1), int(b.y1)};
}

}  // namespace

Slide slideAt(const TransitionLooks& looks, TransitionSubtype subtype, double p, SlidePlacement place) {
    int w = looks.w, h = looks.h;
    int mx, my;
    motionOf(subtype, mx, my);
    double size = mx ? w : h;
    // At width 800 and progress 0.25, moved is 200 and toGo -600.
    double moved = std::round(size * p);
    double toGo = moved - size;  // where the new look still is, relative to its place
    Slide s = place(looks, {mx, my, moved, toGo});
    s.covered = {std::max(0.0, s.ox), std::max(0.0, s.oy), std::min<double>(w, w + s.ox),
                 std::min<double>(h, h + s.oy)};
    // The band the top look has left: at width 800, offset 200 leaves [0, 200) and offset -200
    // leaves [600, 800). With no offset it is empty.
    s.uncovered = {0, 0, double(w), double(h)};
    if (s.ox > 0)
        s.uncovered.x1 = s.ox;
    else if (s.ox < 0)
        s.uncovered.x0 = w + s.ox;
    else if (s.oy > 0)
        s.uncovered.y1 = s.oy;
    else if (s.oy < 0)
        s.uncovered.y0 = h + s.oy;
    else
        s.uncovered = {0, 0, 0, 0};
    return s;
}

void drawSlide(cairo_t* cr, const Slide& s) {
    paintAt(cr, s.under, s.ux, s.uy, s.uncovered);
    paintAt(cr, s.top, s.ox, s.oy, s.covered);
}

PixelBox opaqueBoxOf(const TransitionLooks& looks, const Slide& s) {
    bool top = isOpaqueLook(s.top), under = isOpaqueLook(s.under);
    if (top && under) return {0, 0, looks.w, looks.h};
    if (top) return pixelBox(s.covered);
    if (under) return pixelBox(s.uncovered);
    return {};
}

}  // namespace zv::drawing
