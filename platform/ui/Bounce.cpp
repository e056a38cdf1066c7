#include "platform/ui/Bounce.h"

#include <algorithm>
#include <cmath>

namespace zv {
namespace {
constexpr double kSettledDistance = 0.25;  // points
constexpr double kSettledSpeed = 5;        // points per second
constexpr double kLongest = 10;            // seconds; a bounce never runs longer
}  // namespace

Bounce::Bounce(double position, double velocity, double rest, double stiffness)
    : displacement_(position - rest), velocity_(velocity), rest_(rest), omega_(std::max(stiffness, 0.1)) {
    // Past its peak the spring only closes in, so the first settled instant is the end.
    duration_ = 0;
    double step = 1.0 / 480;
    while (duration_ < kLongest &&
           (std::abs(offsetAt(duration_)) > kSettledDistance || std::abs(velocityAt(duration_)) > kSettledSpeed))
        duration_ += step;
}

// x(t) = (d0 + (v0 + ω d0) t) e^(-ωt), the critically damped solution.
double Bounce::offsetAt(double t) const {
    return (displacement_ + (velocity_ + omega_ * displacement_) * t) * std::exp(-omega_ * t);
}

double Bounce::positionAt(double t) const {
    if (t >= duration_) return rest_;
    return rest_ + offsetAt(std::max(0.0, t));
}

double Bounce::velocityAt(double t) const {
    t = std::max(0.0, t);
    return (velocity_ - omega_ * (velocity_ + omega_ * displacement_) * t) * std::exp(-omega_ * t);
}

}  // namespace zv
