#pragma once
// Web Mercator: the world as a unit square, x east from longitude -180, y south from the top
// edge at latitude 85.0511. At zoom z the square is 256 * 2^z points wide, so zoom 0 is one
// 256-point tile and every level doubles it.
#include <cmath>

#include "platform/core/Geometry.h"
#include "platform/map/Coordinate.h"

namespace zv {

constexpr double kTileSize = 256;  // points of one tile at its own zoom
constexpr double kMaxLatitude = 85.05112877980659;

// Latitude is clamped to the square; longitude is not wrapped.
Point worldPoint(Coordinate c);
Coordinate coordinateAt(Point world);

inline double worldSizeAt(double zoom) { return kTileSize * std::exp2(zoom); }

// The fractional zoom at which `span` around `center` just fits in `view` (points): the
// larger of the two spans decides. A span of zero or less in both directions gives +inf.
double zoomToFit(const CoordinateRegion& region, Size view);
// What a view of `view` points shows when centred on `center` (a world point) at `zoom`.
CoordinateRegion regionShown(Point center, double zoom, Size view);

// Metres on the ground per point at a latitude and zoom.
double metresPerPoint(double latitude, double zoom);

}  // namespace zv
