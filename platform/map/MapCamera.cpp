/*
 * Converts between view points and the Mercator unit square by offsets from the view's centre,
 * scaled by the world's width in points; each move rewrites the centre, then normalizes it.
 */
#include "platform/map/MapCamera.h"

#include <algorithm>
#include <cmath>

namespace zv {

Point MapCamera::worldAt(Point p) const {
    double w = worldSize();
    return {center.x + (p.x - view.width / 2) / w, center.y + (p.y - view.height / 2) / w};
}

Point MapCamera::viewPointOf(Point world) const {
    double w = worldSize();
    return {(world.x - center.x) * w + view.width / 2, (world.y - center.y) * w + view.height / 2};
}

std::optional<Point> MapCamera::viewPointOfPlace(Coordinate c) const {
    if (!std::isfinite(c.latitude) || !std::isfinite(c.longitude)) return std::nullopt;
    Point world = worldPoint(c);
    // Shifts by whole worlds: with the centre at 0.95 and the place at 0.05, round(0.9) is 1, so
    // the place shows at 1.05.
    world.x += std::round(center.x - world.x);
    return viewPointOf(world);
}

void MapCamera::panBy(double dx, double dy) {
    double w = worldSize();
    center.x -= dx / w;
    center.y -= dy / w;
    normalize();
}

void MapCamera::place(Point world, Point viewPoint) {
    double w = worldSize();
    center = {world.x - (viewPoint.x - view.width / 2) / w, world.y - (viewPoint.y - view.height / 2) / w};
    normalize();
}

void MapCamera::zoomAbout(double newZoom, Point anchor) {
    // Read before the zoom changes, as worldAt depends on it.
    Point world = worldAt(anchor);
    zoom = newZoom;
    place(world, anchor);
}

void MapCamera::normalize() {
    center.x -= std::floor(center.x);
    center.y = std::clamp(center.y, 0.0, 1.0);
}

}  // namespace zv
