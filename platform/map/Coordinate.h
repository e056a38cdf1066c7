#pragma once
// Map regions: a centre on the earth and the extent around it, in decimal degrees.
#include "platform/core/Coordinate.h"

namespace zv {

struct CoordinateSpan {
    double latitudeDelta = 0, longitudeDelta = 0;
    friend bool operator==(const CoordinateSpan&, const CoordinateSpan&) = default;
};

// A centre and the extent around it, in degrees.
struct CoordinateRegion {
    Coordinate center;
    CoordinateSpan span;
    friend bool operator==(const CoordinateRegion&, const CoordinateRegion&) = default;
};

}  // namespace zv
