#pragma once
// A layer transition as the app describes it, and one running on a layer.
#include <cairo.h>

#include <string>

#include "platform/animation/TransitionStyle.h"
#include "platform/graphics/CairoHandles.h"

namespace zv {

struct Transition {
    TransitionType type = TransitionType::Fade;
    TransitionSubtype subtype = TransitionSubtype::FromLeft;
    double duration = 0.25;
    // How the platform logs it: "transition" for layer transitions, "animate" for view animation blocks.
    bool fromAnimationBlock = false;
    // The platform's own push slide is part of the push, not a transition of the app's.
    bool logged = true;
};

// Two snapshots of one layer, old and new, composited by the transition's progress.
class RunningTransition {
public:
    // `before` is empty for a layer never shown before.
    RunningTransition(Transition transition, std::string key, double start, CairoSurface before, CairoSurface after);

    const Transition& transition() const { return transition_; }
    const std::string& key() const { return key_; }
    double progressAt(double now) const;
    bool finishedAt(double now) const { return now >= start_ + transition_.duration; }
    double endTime() const { return start_ + transition_.duration; }
    cairo_surface_t* before() const { return before_.get(); }
    cairo_surface_t* after() const { return after_.get(); }

private:
    Transition transition_;
    std::string key_;
    double start_;
    CairoSurface before_;
    CairoSurface after_;
};

}  // namespace zv
