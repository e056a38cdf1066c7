/*
 * Converts places to points of the unit world square and back, and fits regions to zooms on top of
 * that. worldY and latitudeAt are inverses within the latitude limit, and the point and region
 * conversions rest on them. zoomToFit goes from region to zoom, regionShown from centre and zoom
 * to region.
 */
#include "platform/map/Mercator.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zv {
namespace {
constexpr double kEarthCircumference = 40075016.686;  // metres at the equator
double radians(double degrees) { return degrees * M_PI / 180; }
double degrees(double radians) { return radians * 180 / M_PI; }
double worldY(double latitude) {
    // At the poles s would be 1 or -1 and the logarithm infinite, hence the clamp; the equator
    // gives s = 0 and y = 0.5.
    double s = std::sin(radians(std::clamp(latitude, -kMaxLatitude, kMaxLatitude)));
    return 0.5 - std::log((1 + s) / (1 - s)) / (4 * M_PI);
}
double latitudeAt(double y) { return degrees(std::atan(std::sinh(M_PI * (1 - 2 * y)))); }
}  // namespace

Point worldPoint(Coordinate c) { return {c.longitude / 360 + 0.5, worldY(c.latitude)}; }

Coordinate coordinateAt(Point world) { return {latitudeAt(world.y), (world.x - 0.5) * 360}; }

namespace {
// The world height, centred on `centerY`, whose top and bottom latitudes are `latitudeDelta` apart.
double worldHeightFor(double centerY, double latitudeDelta) {
    // The half height ends at the nearer edge of the square: 0.3 for centerY 0.3.
    double most = std::min(centerY, 1 - centerY);
    auto span = [&](double half) { return latitudeAt(centerY - half) - latitudeAt(centerY + half); };
    if (latitudeDelta <= 0) return 0;
    if (span(most) <= latitudeDelta) return 2 * most;
    double lo = 0, hi = most;
    // span grows with half, so bisection closes in on the half height; lo + hi is then the full
    // height.
    for (int i = 0; i < 60; ++i) {
        double mid = (lo + hi) / 2;
        (span(mid) < latitudeDelta ? lo : hi) = mid;
    }
    return lo + hi;
}
}  // namespace

double zoomToFit(const CoordinateRegion& region, Size view) {
    const Coordinate& c = region.center;
    double dx = region.span.longitudeDelta / 360;
    // Mercator stretches latitude unevenly: the view, centred on the centre, must show the span.
    double dy = worldHeightFor(worldY(c.latitude), region.span.latitudeDelta);
    double fit = std::numeric_limits<double>::infinity();
    if (dx > 0) fit = std::min(fit, view.width / (dx * kTileSize));
    if (dy > 0) fit = std::min(fit, view.height / (dy * kTileSize));
    return std::log2(fit);
}

CoordinateRegion regionShown(Point center, double zoom, Size view) {
    double world = worldSizeAt(zoom);
    double top = center.y - view.height / 2 / world, bottom = center.y + view.height / 2 / world;
    CoordinateRegion r;
    r.center = coordinateAt(center);
    r.span.longitudeDelta = view.width / world * 360;
    // Past the square latitudeAt would run on towards the poles, so both edges stop there.
    r.span.latitudeDelta = latitudeAt(std::max(top, 0.0)) - latitudeAt(std::min(bottom, 1.0));
    return r;
}

double metresPerPoint(double latitude, double zoom) {
    return kEarthCircumference * std::cos(radians(latitude)) / worldSizeAt(zoom);
}

}  // namespace zv
