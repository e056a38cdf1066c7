// The new look slides in over the old, which stays in place.
#include "platform/animation/SlideTransition.h"

constinit const zv::TransitionKind zv::drawing::kMoveInTransition =
    slideKind<[](const TransitionLooks& looks, const SlideMotion& m) -> Slide {
        return {looks.after, m.x * m.toGo, m.y * m.toGo, looks.before, 0, 0, {}, {}};
    }>();
