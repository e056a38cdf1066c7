#pragma once
// Where one axis of a released scroll goes: momentum while inside [min, max]; on reaching an edge with
// speed left, a bounce out and back to that edge (or a dead stop there when bouncing is off). Released
// already past an edge, it springs straight back. Times are seconds since the release.
#include <optional>

#include "platform/ui/Bounce.h"
#include "platform/ui/Deceleration.h"

namespace zv {

class Glide {
public:
    Glide(double position, double velocity, double min, double max, bool bounces,
          double ratePerMillisecond = Deceleration::kNormalRate);

    double positionAt(double t) const;
    double duration() const { return duration_; }
    bool finishedAt(double t) const { return t >= duration_; }
    // Where it ends: inside [min, max].
    double finalPosition() const { return positionAt(duration_); }
    // True while the motion is a bounce (past an edge or on its way back).
    bool bouncingAt(double t) const { return bounce_ && t >= bounceStart_ && t < duration_; }

private:
    std::optional<Deceleration> momentum_;
    double momentumEnd_ = 0;  // when momentum hands over to the bounce or the stop
    std::optional<Bounce> bounce_;
    double bounceStart_ = 0;
    double stopAt_ = 0;  // the position after a stop at an edge without bouncing
    bool stops_ = false;
    double duration_ = 0;
};

}  // namespace zv
