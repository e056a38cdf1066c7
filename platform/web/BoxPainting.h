#pragma once
// Cairo drawing of the boxes the layout engine hands over: rounded rectangles and border rings.
#include <cairo.h>
#include <litehtml/litehtml.h>

namespace zv {

// Corner radii (horizontal, vertical) in points, clockwise from the top left.
struct CornerRadii {
    double topLeftX = 0, topLeftY = 0, topRightX = 0, topRightY = 0;
    double bottomRightX = 0, bottomRightY = 0, bottomLeftX = 0, bottomLeftY = 0;

    static CornerRadii of(const litehtml::border_radiuses& r);
    // Shrunk as CSS asks when neighbouring radii would overlap on a box of this size.
    CornerRadii fittedTo(double width, double height) const;
    // The radii of the box `left`, `top`, `right`, `bottom` points inside this one.
    CornerRadii insetBy(double left, double top, double right, double bottom) const;
    bool none() const;
};

void setSourceColor(cairo_t* cr, const litehtml::web_color& color);
// A closed path of the rectangle with elliptic corners.
void addRoundedRect(cairo_t* cr, double x, double y, double width, double height, const CornerRadii& radii);
// Each side in its own style and colour, corners split on the diagonal as browsers do.
void drawBorders(cairo_t* cr, const litehtml::borders& borders, const litehtml::position& box);

}  // namespace zv
