#pragma once
// The outline of a rounded rectangle, the shape of panels, buttons, bars and grouped rows.
#include <cairo.h>

#include "platform/core/Geometry.h"

namespace zv {

// Adds r with corners of `radius` to cr's path as a closed sub-path, clockwise from the top right.
void addRoundedRect(cairo_t* cr, const Rect& r, double radius);
// The same with the top corners of one radius and the bottom ones of another; 0 makes them square.
void addRoundedRect(cairo_t* cr, const Rect& r, double topRadius, double bottomRadius);

}  // namespace zv
