/*
 * Solves the glide in closed form: the constructor fixes the decay and the duration, and the
 * queries compute from those, so they can be asked in any order.
 */
#include "platform/ui/Deceleration.h"

#include <algorithm>
#include <cmath>

namespace zv {

Deceleration::Deceleration(double position, double velocity, double ratePerMillisecond)
    : start_(position), velocity_(velocity), lambda_(1000 * std::log(std::clamp(ratePerMillisecond, 0.5, 0.9999))) {
    double speed = std::abs(velocity_);
    // From 1000 points per second: ln(8 / 1000) / -2.002 is about 2.41 s.
    duration_ = speed > kStopSpeed ? std::log(kStopSpeed / speed) / lambda_ : 0;
}

// x(t) = x0 + v0 (e^(λt) - 1) / λ, v(t) = v0 e^(λt).
double Deceleration::positionAt(double t) const {
    t = std::clamp(t, 0.0, duration_);
    return start_ + velocity_ * std::expm1(lambda_ * t) / lambda_;
}

double Deceleration::velocityAt(double t) const {
    if (t >= duration_) return 0;
    return velocity_ * std::exp(lambda_ * std::max(0.0, t));
}

double Deceleration::restingPosition() const { return positionAt(duration_); }

std::optional<double> Deceleration::timeToReach(double edge) const {
    double distance = edge - start_;
    if (distance == 0) return 0.0;
    if (velocity_ == 0 || (distance > 0) != (velocity_ > 0)) return std::nullopt;
    // From 0 at 1000 points per second, an edge at 250 leaves a share of about 0.4995, reached
    // after about 0.35 s. A share of zero or less lies beyond what even an endless glide would
    // cover.
    double share = 1 + lambda_ * distance / velocity_;  // e^(λt) at the edge
    if (share <= 0) return std::nullopt;
    double t = std::log(share) / lambda_;
    if (t > duration_) return std::nullopt;
    return t;
}

}  // namespace zv
