#pragma once
// One finger on the screen: `location` is in window points, `time` in seconds on the platform clock
// (when the finger was there, as the host knows it), so a view can tell how fast the finger moved.
#include "platform/core/Geometry.h"

namespace zv {

struct Touch {
    int id = 0;
    Point location;
    double time = 0;
};

}  // namespace zv
