/*
 * Traces the outline as four quarter arcs; cairo_arc itself adds the straight edges, joining each
 * arc to the point before it.
 */
#include "platform/graphics/RoundedRect.h"

#include <cmath>

namespace zv {

void addRoundedRect(cairo_t* cr, const Rect& r, double radius) { addRoundedRect(cr, r, radius, radius); }

void addRoundedRect(cairo_t* cr, const Rect& r, double topRadius, double bottomRadius) {
    double rt = topRadius, rb = bottomRadius;
    // Otherwise a line would join the path's previous point to the first arc.
    cairo_new_sub_path(cr);
    cairo_arc(cr, r.maxX() - rt, r.y + rt, rt, -M_PI / 2, 0);
    cairo_arc(cr, r.maxX() - rb, r.maxY() - rb, rb, 0, M_PI / 2);
    cairo_arc(cr, r.x + rb, r.maxY() - rb, rb, M_PI / 2, M_PI);
    cairo_arc(cr, r.x + rt, r.y + rt, rt, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

}  // namespace zv
