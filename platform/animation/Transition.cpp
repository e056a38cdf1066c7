/*
 * Keeps a running transition's looks, key and start time, and turns a clock reading into progress
 * from 0 to 1.
 */
#include "platform/animation/Transition.h"

#include <algorithm>

namespace zv {

RunningTransition::RunningTransition(Transition transition, std::string key, double start, CairoSurface before,
                                     CairoSurface after)
    : transition_(transition),
      key_(std::move(key)),
      start_(start),
      before_(std::move(before)),
      after_(std::move(after)) {}

double RunningTransition::progressAt(double now) const {
    // Without a positive duration it counts as finished, which also avoids dividing by zero.
    if (transition_.duration <= 0) return 1;
    return std::clamp((now - start_) / transition_.duration, 0.0, 1.0);
}

}  // namespace zv
