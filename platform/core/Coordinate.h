#pragma once
// A place on the earth in decimal degrees, north and east positive.
namespace zv {

struct Coordinate {
    double latitude = 0;
    double longitude = 0;
    friend bool operator==(const Coordinate&, const Coordinate&) = default;
};

}  // namespace zv
