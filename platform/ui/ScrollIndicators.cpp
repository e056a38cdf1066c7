/*
 * Works out how opaque the bars are from the time alone, then where each lies from the offset and
 * its range. draw() keeps no fade state: it asks for its own next frame until alpha reaches 0, so
 * an idle view costs no frames.
 */
#include "platform/ui/ScrollIndicators.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/RoundedRect.h"
#include "platform/ui/View.h"

namespace zv {
namespace {

constexpr double kMargin = 2;  // from the view's edge
constexpr double kMinimumLength = 24;
constexpr double kSqueezedLength = ScrollIndicators::kThickness;

// Start and length of a bar along a track, for one axis.
std::pair<double, double> barAlong(double track, double visible, double scrolled, double offset, double min,
                                   double max) {
    // The bar takes the share of the track that is in sight: track 400, visible 500, scrolled 1000
    // gives 200. Dividing by the larger length keeps that share at 1 or less.
    double length = std::max(kMinimumLength, track * visible / std::max(scrolled, visible));
    length = std::min(length, track);
    // Pulled past an edge, the bar shrinks by the overshoot.
    double over = offset < min ? min - offset : offset > max ? offset - max : 0;
    // The shrinking comes after the usual minimum, so a pull can go below it: a bar of 200 pulled
    // 50 too far is 150 long, pulled 300 too far it stops at 5.
    length = std::max(kSqueezedLength, length - over);
    // Clamped so that a shrunken bar stays against the end it is pulled to. An empty range puts
    // the bar at the start instead of dividing by zero.
    double share = max > min ? std::clamp((offset - min) / (max - min), 0.0, 1.0) : 0;
    return {(track - length) * share, length};
}

}  // namespace

void ScrollIndicators::hideFrom(double now) {
    // A repeated call must not push the fade back; only show() arms it again.
    if (!shown_) return;
    shown_ = false;
    fadeFrom_ = now + kHold;
}

double ScrollIndicators::alphaAt(double now) const {
    if (shown_) return 1;
    if (!fadeFrom_) return 0;
    double t = now - *fadeFrom_;
    if (t <= 0) return 1;
    return std::max(0.0, 1 - t / kFade);
}

void ScrollIndicators::draw(cairo_t* cr, DrawContext& context, const Placement& p) const {
    double alpha = alphaAt(context.now);
    if (!shown_ && fadeFrom_) {
        // Hold without frames, then draw every frame of the fade.
        if (context.now < *fadeFrom_)
            context.redrawAt(*fadeFrom_);
        else if (alpha > 0)
            context.redrawAt(context.now + 1.0 / 60);
    }
    if (alpha <= 0 || (!p.vertical && !p.horizontal)) return;
    const Rect& v = p.visible;
    // With both bars on, each track ends 7 short so that they don't cross in the shared corner.
    double corner = p.vertical && p.horizontal ? kThickness + kMargin : 0;
    cairo_save(cr);
    auto paint = [&](Rect bar) {
        // A dark bar with a light rim shows on light and dark content alike.
        addRoundedRect(cr, bar, std::min(bar.width, bar.height) / 2);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.5 * alpha);
        cairo_fill_preserve(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.55 * alpha);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    };
    if (p.vertical) {
        double top = v.y + p.insets.top + kMargin;
        double track = v.height - p.insets.top - p.insets.bottom - 2 * kMargin - corner;
        auto [start, length] = barAlong(track, v.height, p.scrolled.height, p.offset.y, p.minOffset.y, p.maxOffset.y);
        if (track > 0) paint({v.maxX() - p.insets.right - kMargin - kThickness, top + start, kThickness, length});
    }
    if (p.horizontal) {
        double left = v.x + p.insets.left + kMargin;
        double track = v.width - p.insets.left - p.insets.right - 2 * kMargin - corner;
        auto [start, length] = barAlong(track, v.width, p.scrolled.width, p.offset.x, p.minOffset.x, p.maxOffset.x);
        if (track > 0) paint({left + start, v.maxY() - p.insets.bottom - kMargin - kThickness, length, kThickness});
    }
    cairo_restore(cr);
}

}  // namespace zv
