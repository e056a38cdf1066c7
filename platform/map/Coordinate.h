#pragma once
// Places on the earth in decimal degrees (north and east positive), and map regions.
namespace zv {

struct Coordinate {
    double latitude = 0, longitude = 0;
    friend bool operator==(const Coordinate&, const Coordinate&) = default;
};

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
