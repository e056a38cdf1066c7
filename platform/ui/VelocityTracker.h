#pragma once
// How fast a finger moves, from its timestamped positions: the slope of a straight-line fit over the
// last tenth of a second, so one jittery sample does not decide a flick and a finger that rested
// before lifting has no speed.
#include <deque>

#include "platform/core/Geometry.h"

namespace zv {

class VelocityTracker {
public:
    static constexpr double kWindow = 0.1;     // seconds of history that count
    static constexpr double kMaxSpeed = 8000;  // points per second, either axis

    void reset() { samples_.clear(); }
    // Positions in any fixed frame (points), times in seconds, in time order.
    void add(double time, Point position);
    // Points per second at the time of the last sample; zero with fewer than two distinct times.
    Point velocity() const;

private:
    struct Sample {
        double time;
        Point position;
    };
    std::deque<Sample> samples_;
};

}  // namespace zv
