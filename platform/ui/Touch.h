#pragma once
// One finger on the screen; `location` is in window points.
#include "platform/core/Geometry.h"

namespace zv {

struct Touch {
    int id = 0;
    Point location;
};

}  // namespace zv
