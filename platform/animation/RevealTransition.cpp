// The old look slides away from over the new, which stays in place.
#include "platform/animation/SlideTransition.h"

constinit const zv::TransitionKind zv::drawing::kRevealTransition =
    slideKind<[](const TransitionLooks& looks, const SlideMotion& m) -> Slide {
        return {looks.before, m.x * m.moved, m.y * m.moved, looks.after, 0, 0, {}, {}};
    }>();
