#pragma once
// The units of the transition kinds; transitionKind() picks one by type.
#include "platform/animation/TransitionKind.h"

namespace zv::drawing {

extern const TransitionKind kMoveInTransition;
extern const TransitionKind kRevealTransition;
extern const TransitionKind kPushTransition;
extern const TransitionKind kFadeTransition;
extern const TransitionKind kSuckTransition;
extern const TransitionKind kCurlTransition;

}  // namespace zv::drawing
