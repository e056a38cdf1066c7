#pragma once
// The thin bars of a scroll view that show which part of the content is in sight: shown while the
// content moves, held a moment after it stops, then faded out. Squeezed when the content is pulled
// past an edge.
#include <cairo.h>

#include <optional>

#include "platform/core/Geometry.h"
#include "platform/ui/EdgeInsets.h"

namespace zv {

struct DrawContext;

class ScrollIndicators {
public:
    static constexpr double kHold = 0.25;  // seconds fully visible after the scroll ends
    static constexpr double kFade = 0.3;   // seconds of the fade that follows
    static constexpr double kThickness = 5;

    // What the bars show, in the scroll view's bounds coordinates.
    struct Placement {
        Rect visible;  // the bounds: the part of the content in sight
        Point offset;  // the content offset (visible's origin)
        Point minOffset, maxOffset;
        Size scrolled;      // the scrollable length on each axis: content plus insets
        EdgeInsets insets;  // keeps the bars off the view's edges
        bool vertical = false, horizontal = false;
    };

    // Fully visible until hideFrom() is called.
    void show() {
        shown_ = true;
        fadeFrom_.reset();
    }
    // The scroll ended at `now`: hold, then fade.
    void hideFrom(double now);
    double alphaAt(double now) const;
    // Draws at the alpha of `context.now` and asks for the frames of the fade.
    void draw(cairo_t* cr, DrawContext& context, const Placement& placement) const;

private:
    bool shown_ = false;
    std::optional<double> fadeFrom_;
};

}  // namespace zv
