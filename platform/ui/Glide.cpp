/*
 * Plans the motion of one axis once, in the constructor, as momentum, a bounce, or one followed by
 * the other. positionAt() then only picks the phase that a time falls in, so times can be asked
 * for in any order.
 */
#include "platform/ui/Glide.h"

#include <algorithm>

namespace zv {

Glide::Glide(double position, double velocity, double min, double max, bool bounces, double ratePerMillisecond) {
    max = std::max(min, max);
    if (position < min || position > max) {
        // A finger let go of a rubber-banded pull: its speed was the finger's, not the content's.
        double edge = std::clamp(position, min, max);
        if (bounces) {
            bounce_.emplace(position, 0, edge);
            duration_ = bounce_->duration();
        } else {
            stops_ = true;
            stopAt_ = edge;
        }
        return;
    }
    momentum_.emplace(position, velocity, ratePerMillisecond);
    momentumEnd_ = momentum_->duration();
    double edge = velocity < 0 ? min : max;
    // An edge in the way cuts momentum short and the bounce takes over the speed left there: 0.4 s
    // of momentum and a 0.5 s bounce make a duration of 0.9 s.
    if (auto reach = momentum_->timeToReach(edge); reach && velocity != 0) {
        momentumEnd_ = *reach;
        if (bounces) {
            bounceStart_ = *reach;
            bounce_.emplace(edge, momentum_->velocityAt(*reach), edge);
            duration_ = bounceStart_ + bounce_->duration();
            return;
        }
        stops_ = true;
        stopAt_ = edge;
    }
    duration_ = momentumEnd_;
}

double Glide::positionAt(double t) const {
    if (momentum_ && t < momentumEnd_) return momentum_->positionAt(t);
    if (bounce_) return bounce_->positionAt(t - bounceStart_);
    if (stops_) return stopAt_;
    return momentum_ ? momentum_->positionAt(momentumEnd_) : 0;
}

}  // namespace zv
