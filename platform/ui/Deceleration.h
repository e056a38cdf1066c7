#pragma once
// Momentum on one axis after a flick: the speed falls by the same share every millisecond (0.998, the
// phones' normal rate, carries a flick about half its speed in points), so the position glides
// exponentially towards a resting point. Times are seconds since the release.
#include <optional>

namespace zv {

class Deceleration {
public:
    static constexpr double kNormalRate = 0.998;  // speed kept per millisecond
    static constexpr double kStopSpeed = 8;       // points per second: slower than this has stopped

    Deceleration(double position, double velocity, double ratePerMillisecond = kNormalRate);

    double positionAt(double t) const;
    double velocityAt(double t) const;
    // Where the motion would end with nothing in its way.
    double restingPosition() const;
    // Seconds until the speed falls below kStopSpeed; 0 for a motion that never started.
    double duration() const { return duration_; }
    // Seconds until the position reaches `edge`, or nothing when it stops before.
    std::optional<double> timeToReach(double edge) const;

private:
    double start_;
    double velocity_;
    double lambda_;  // ln(rate) per second, negative
    double duration_;
};

}  // namespace zv
