#pragma once
// Where a map looks: the world point at the centre of its view and the zoom, for a view of a
// given size. View points are the view's own, from its top-left corner.
#include <optional>

#include "platform/core/Geometry.h"
#include "platform/map/Coordinate.h"
#include "platform/map/Mercator.h"

namespace zv {

struct MapCamera {
    Point center{0.5, 0.5};  // world point (Mercator unit square)
    double zoom = 0;
    Size view;

    double worldSize() const { return worldSizeAt(zoom); }
    Point worldAt(Point viewPoint) const;
    Point viewPointOf(Point world) const;
    // Where a place shows: on the copy of the world nearest the centre, as the world repeats east
    // and west. Nothing for a place that is not a number.
    std::optional<Point> viewPointOfPlace(Coordinate c) const;
    CoordinateRegion region() const { return regionShown(center, zoom, view); }

    // Moves the content with a finger that moved by (dx, dy) points.
    void panBy(double dx, double dy);
    // Moves so that the world point shows at the view point.
    void place(Point world, Point viewPoint);
    // Changes the zoom keeping the world point under the view point `anchor` where it is.
    void zoomAbout(double newZoom, Point anchor);
    // Keeps the centre on the square: longitude wraps around, latitude stops at the edges.
    void normalize();

    friend bool operator==(const MapCamera&, const MapCamera&) = default;
};

}  // namespace zv
