#include "platform/animation/Transition.h"

#include <algorithm>

namespace zv {

RunningTransition::RunningTransition(Transition transition, std::string key, double start, cairo_surface_t* before,
                                     cairo_surface_t* after)
    : transition_(transition), key_(std::move(key)), start_(start), before_(before), after_(after) {}

RunningTransition::~RunningTransition() {
    if (before_) cairo_surface_destroy(before_);
    if (after_) cairo_surface_destroy(after_);
}

double RunningTransition::progressAt(double now) const {
    if (transition_.duration <= 0) return 1;
    return std::clamp((now - start_) / transition_.duration, 0.0, 1.0);
}

}  // namespace zv
