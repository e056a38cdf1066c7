#pragma once
// Draws one frame of a layer transition from the layer's two snapshots.
#include <cairo.h>

#include "platform/animation/TransitionKind.h"

namespace zv {

// Draws the transition at `progress` (0..1, already paced; clamped) over the device-pixel rectangle
// (x, y, w, h) of cr, whose user space is device pixels. `before` is the layer's look before the change,
// or nullptr when the layer was never shown (fully transparent); `after` is its look now. Both are
// ARGB32 image surfaces of w x h pixels. Draws only inside the rectangle, over what the caller drew there.
//
// The subtype names the side the motion comes from (FromRight moves leftwards); Suck draws the old look
// into the middle of the subtype's edge. Fade and CurlUp ignore the subtype. At progress 0 the frame is
// exactly the old look, at 1 exactly the new one. Nothing is drawn without `after`.
void drawTransitionFrame(cairo_t* cr, int x, int y, int w, int h, cairo_surface_t* before, cairo_surface_t* after,
                         TransitionType type, TransitionSubtype subtype, double progress);

// The part of the (0, 0, w, h) rectangle that the same call of drawTransitionFrame() covers with opaque
// pixels (where an RGB24 snapshot is drawn whole), so that what lies under it need not be drawn.
// Empty when no part is sure to be covered.
PixelBox transitionOpaqueBox(int w, int h, cairo_surface_t* before, cairo_surface_t* after, TransitionType type,
                             TransitionSubtype subtype, double progress);

}  // namespace zv
