#pragma once
// One kind of layer transition: how a frame of it is drawn, and which part of that frame is sure to be
// opaque, so that what lies under it need not be drawn. The two live in one unit per kind, since the
// box must follow the drawing: it may claim no pixel that the frame leaves see-through.
#include <cairo.h>

#include "platform/animation/TransitionStyle.h"

namespace zv {

// Device pixels [x0, x1) × [y0, y1) of the rectangle, relative to its corner.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// The two snapshots of a layer's w × h device-pixel rectangle: `before` is nullptr for a layer never
// shown (fully transparent), `after` is always there.
struct TransitionLooks {
    int w = 0, h = 0;
    cairo_surface_t* before = nullptr;
    cairo_surface_t* after = nullptr;
};

struct TransitionKind {
    // A frame at `progress`, strictly between 0 and 1, into (0, 0, w, h) of cr, whose user space is
    // the rectangle's device pixels, clipped to it, with the OVER operator.
    void (*draw)(cairo_t* cr, const TransitionLooks& looks, TransitionSubtype subtype, double progress);
    // The part of (0, 0, w, h) that the same draw() covers with opaque pixels; empty when none is sure.
    PixelBox (*opaqueBox)(const TransitionLooks& looks, TransitionSubtype subtype, double progress);
};

// The unit that draws `type`.
const TransitionKind& transitionKind(TransitionType type);

// True for an RGB24 snapshot, which is drawn opaque wherever it is drawn.
inline bool isOpaqueLook(cairo_surface_t* s) { return s && cairo_image_surface_get_format(s) == CAIRO_FORMAT_RGB24; }

// The whole rectangle when both looks are opaque, else nothing: the box of a kind whose every pixel
// shows the old look, the new one or both mixed.
inline PixelBox opaqueWhereBothLooksAre(const TransitionLooks& looks, TransitionSubtype, double) {
    return isOpaqueLook(looks.before) && isOpaqueLook(looks.after) ? PixelBox{0, 0, looks.w, looks.h} : PixelBox{};
}

}  // namespace zv
