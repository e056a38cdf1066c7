// The old look in strips across the pull, drawn through a funnel into the middle of the subtype's edge:
// first the sides bend in towards the point, then the strips slide down the funnel, accelerating and
// squeezed as they near the point, until the far edge has gone in.
#include <cmath>
#include <vector>

#include "platform/animation/Painter.h"
#include "platform/animation/TransitionKinds.h"

namespace zv::drawing {
namespace {

// Axes for the suck: `along` runs from the far edge (0) to the edge the look is drawn into (length),
// `across` spans the other side.
struct SuckAxes {
    TransitionSubtype sink;
    double w, h;
    bool vertical() const { return sink == TransitionSubtype::FromTop || sink == TransitionSubtype::FromBottom; }
    double length() const { return vertical() ? h : w; }
    double breadth() const { return vertical() ? w : h; }
    Box device(double a0, double a1, double c0, double c1) const {
        switch (sink) {
            case TransitionSubtype::FromBottom: return {c0, a0, c1, a1};
            case TransitionSubtype::FromTop: return {c0, h - a1, c1, h - a0};
            case TransitionSubtype::FromRight: return {a0, c0, a1, c1};
            case TransitionSubtype::FromLeft: return {w - a1, c0, w - a0, c1};
        }
        return {};
    }
};

void drawSuck(cairo_t* cr, const TransitionLooks& looks, TransitionSubtype sink, double p) {
    int w = looks.w, h = looks.h;
    cairo_surface_t *before = looks.before, *after = looks.after;
    constexpr int kStrips = 40;
    constexpr double kNeck = 0.015;  // the funnel's width at the point
    SuckAxes axes{sink, double(w), double(h)};
    double len = axes.length(), breadth = axes.breadth();
    double bend = smoothstep(0, 0.45, p);
    double pull = std::pow(clamp01((p - 0.12) / 0.88), 1.7);
    double squeeze = 1 + 0.5 * bend;

    // Depths are distances from the sink edge as fractions of the length. The source at depth u is
    // drawn at (u - pull)^squeeze, where the funnel is widthAt() wide: the funnel stays put and the look
    // flows through it. The strips split what is still shown evenly, so none is spent on what has gone in.
    auto widthAt = [&](double depth) {
        double funnel = kNeck + (1 - kNeck) * smoothstep(0, 1, depth);
        return 1 - bend * (1 - funnel);
    };
    double shown = before ? std::pow(1 - pull, squeeze) : 0;
    double far = std::round(len - shown * len);  // where the old look ends, along the pull

    Painter paint(cr, w, h, before, after);
    std::vector<Box> newLook{axes.device(0, far, 0, breadth)};  // where the old look has gone in
    // Where in the old look each strip boundary comes from, worked out once for both strips it bounds.
    std::vector<double> depthOf(kStrips + 1);
    for (int i = 0; i <= kStrips; ++i) depthOf[size_t(i)] = std::pow(shown * i / kStrips, 1 / squeeze) + pull;
    paint.fill(after, newLook, {});
    for (int i = 0; before && i < kStrips; ++i) {
        double top = shown * (i + 1) / kStrips, bottom = shown * i / kStrips;
        double a0 = std::round(len - top * len), a1 = std::round(len - bottom * len);
        if (a1 <= a0) continue;
        double side = std::round((1 - widthAt((top + bottom) / 2)) * breadth / 2);
        // The new look beside each strip, in the same rows: no pixel is written twice.
        Box left = axes.device(a0, a1, 0, side), right = axes.device(a0, a1, breadth - side, breadth);
        if (breadth - 2 * side <= 0) {
            // Squeezed to nothing: only the new look beside it.
            std::vector<Box> sides;
            for (Box b : {left, right})
                if (!b.empty()) sides.push_back(b);
            if (!sides.empty()) paint.fill(after, sides, {});
            continue;
        }
        double u0 = depthOf[size_t(i)], u1 = depthOf[size_t(i + 1)];
        paint.mapBeside(before, axes.device(len - u1 * len, len - u0 * len, 0, breadth),
                        axes.device(a0, a1, side, breadth - side), after, left, right);
    }
}

// The new look fills what the strips leave, and without an old look it is drawn whole.
PixelBox suckOpaqueBox(const TransitionLooks& looks, TransitionSubtype, double) {
    bool opaque = isOpaqueLook(looks.after) && (!looks.before || isOpaqueLook(looks.before));
    return opaque ? PixelBox{0, 0, looks.w, looks.h} : PixelBox{};
}

}  // namespace

constinit const TransitionKind kSuckTransition{drawSuck, suckOpaqueBox};

}  // namespace zv::drawing
