#pragma once
// Animated view properties: what a view looked like when a block changed it, and how it moves to the model.
#include <cstdint>

#include "platform/core/Geometry.h"

namespace zv {

enum class AnimationCurve { EaseInOut = 0, EaseIn = 1, EaseOut = 2, Linear = 3 };

double applyCurve(AnimationCurve curve, double t);

struct PresentedState {
    double alpha = 1;
    Transform transform;
    Rect bounds;
    Point center;
};

enum AnimatedProperty : std::uint8_t {
    kAnimateAlpha = 1,
    kAnimateTransform = 2,
    kAnimateBounds = 4,
    kAnimateCenter = 8,
};

struct ViewAnimation {
    PresentedState from;
    std::uint8_t properties = 0;
    double start = 0;
    double duration = 0;
    AnimationCurve curve = AnimationCurve::EaseInOut;
    bool started = false;  // start is set at the commit after the block closes

    bool finishedAt(double now) const { return started && now >= start + duration; }
    // The look at `now`, between `from` and `model`.
    PresentedState at(double now, const PresentedState& model) const;
};

// Interpolates rotation, scale and translation separately so a quarter turn stays a rigid turn.
Transform interpolateTransform(const Transform& from, const Transform& to, double t);

}  // namespace zv
