/*
 * Works out how a view looks partway between the state it left and the model's state.
 * ViewAnimation::at() turns the time into eased progress and blends the flagged properties by it.
 * Transforms are split into angle, scales, shear and translation, blended part by part and
 * rebuilt.
 */
#include "platform/animation/ViewAnimation.h"

#include <algorithm>
#include <cmath>

namespace zv {

double applyCurve(AnimationCurve curve, double t) {
    t = std::clamp(t, 0.0, 1.0);
    switch (curve) {
        case AnimationCurve::EaseInOut: return t * t * (3 - 2 * t);
        case AnimationCurve::EaseIn: return t * t;
        case AnimationCurve::EaseOut: return t * (2 - t);
        case AnimationCurve::Linear: return t;
    }
    return t;
}

namespace {

double lerp(double a, double b, double t) { return a + (b - a) * t; }

struct Decomposed {
    double angle, scaleX, scaleY, shear, tx, ty;
};

Decomposed decompose(const Transform& m) {
    double sx = std::hypot(m.a, m.b);
    double angle = std::atan2(m.b, m.a);
    double det = m.a * m.d - m.b * m.c;
    // The determinant's sign goes here, so a mirror stays in scaleY: a = 1, d = -1 with b = c = 0
    // gives angle 0, scaleX 1, scaleY -1. A zero first column would mean dividing by zero.
    double sy = sx == 0 ? std::hypot(m.c, m.d) : det / sx;
    double shear = det == 0 ? 0 : (m.a * m.c + m.b * m.d) / det;
    return {angle, sx, sy, shear, m.tx, m.ty};
}

Transform compose(const Decomposed& d) {
    double co = std::cos(d.angle), s = std::sin(d.angle);
    // rotation * shear * scale
    Transform r{co, s, -s, co, 0, 0};
    Transform sh{1, 0, d.shear, 1, 0, 0};
    Transform sc{d.scaleX, 0, 0, d.scaleY, 0, 0};
    Transform m = r.after(sh.after(sc));
    m.tx = d.tx;
    m.ty = d.ty;
    return m;
}

}  // namespace

Transform interpolateTransform(const Transform& from, const Transform& to, double t) {
    if (from == to) return to;
    Decomposed a = decompose(from), b = decompose(to);
    double da = b.angle - a.angle;
    // Turns the short way round: from 170 to -170 degrees the difference is -340, which becomes
    // 20.
    if (da > M_PI) da -= 2 * M_PI;
    if (da < -M_PI) da += 2 * M_PI;
    return compose({a.angle + da * t, lerp(a.scaleX, b.scaleX, t), lerp(a.scaleY, b.scaleY, t),
                    lerp(a.shear, b.shear, t), lerp(a.tx, b.tx, t), lerp(a.ty, b.ty, t)});
}

PresentedState ViewAnimation::at(double now, const PresentedState& model) const {
    // Until the commit sets start, the old look holds.
    if (!started) return from;
    double t = duration <= 0 ? 1 : applyCurve(curve, (now - start) / duration);
    // Unflagged properties take the model's value at once; flagged ones head for the model passed
    // in this call.
    PresentedState s = model;
    if (properties & kAnimateAlpha) s.alpha = lerp(from.alpha, model.alpha, t);
    if (properties & kAnimateTransform) s.transform = interpolateTransform(from.transform, model.transform, t);
    if (properties & kAnimateBounds)
        s.bounds = {lerp(from.bounds.x, model.bounds.x, t), lerp(from.bounds.y, model.bounds.y, t),
                    lerp(from.bounds.width, model.bounds.width, t), lerp(from.bounds.height, model.bounds.height, t)};
    if (properties & kAnimateCenter)
        s.center = {lerp(from.center.x, model.center.x, t), lerp(from.center.y, model.center.y, t)};
    return s;
}

}  // namespace zv
