#pragma once
// One reported position.
#include "platform/core/Coordinate.h"

namespace zv {

struct LocationFix {
    Coordinate coordinate;
    // Estimated horizontal error in metres; negative when the source does not say.
    double horizontalAccuracy = -1;
    // When it was delivered, in seconds on the platform clock.
    double timestamp = 0;
};

}  // namespace zv
