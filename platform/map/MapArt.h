#pragma once
// The pictures a map draws over its tiles: the default pin, the callout, the attribution badge,
// the visitor's dot and the neutral grid. Pictures are made once at the screen's scale and
// then copied onto whole device pixels, so a frame costs little more than the tiles.
#include <cairo.h>

#include <optional>
#include <string>

#include "platform/core/Geometry.h"
#include "platform/graphics/CairoHandles.h"

namespace zv {

// A picture at a scale, and the point of it (in points) that stands on the spot it marks.
struct MapPicture {
    CairoSurface surface;
    Size size;     // points
    Point anchor;  // points from the picture's top-left corner
    double scale = 1;
};

// The red pin; its anchor is the needle's tip.
MapPicture pinPicture(double scale);
// Where a tap selects a pin whose tip is at the origin.
Rect pinHitArea();
// Height above the tip where the callout's arrow points.
constexpr double kPinHeadTop = 34;

// A white bubble with the title (bold) over the subtitle; an empty or missing line is left out.
// The anchor is the arrow's tip; `maxWidth` bounds the bubble. Nothing when both lines are empty.
std::optional<MapPicture> calloutPicture(const std::string& title, const std::string& subtitle, double maxWidth,
                                         double scale);
// Small text on a light badge; the anchor is its top-left corner.
MapPicture attributionPicture(const std::string& text, double scale);

// Copies a picture with its anchor at `at` (user space), on whole device pixels.
void paintPicture(cairo_t* cr, const MapPicture& picture, Point at);

// A blue dot with a white ring, and the halo of `haloRadius` points around it.
void paintUserLocation(cairo_t* cr, Point at, double haloRadius);
// The quiet grid shown where there is no tile; its lines stay on the map as it moves.
void paintNeutralGrid(cairo_t* cr, const Rect& area, Point gridOrigin, double spacing);

}  // namespace zv
