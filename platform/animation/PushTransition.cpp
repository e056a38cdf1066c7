// The new look pushes the old one out, the two moving together (the platform's own animated push).
#include "platform/animation/SlideTransition.h"

constinit const zv::TransitionKind zv::drawing::kPushTransition =
    slideKind<[](const TransitionLooks& looks, const SlideMotion& m) -> Slide {
        return {looks.after, m.x * m.toGo, m.y * m.toGo, looks.before, m.x * m.moved, m.y * m.moved, {}, {}};
    }>();
