/*
 * Turns the layout engine's boxes into Cairo paths and paints borders as rings between an outer
 * and an inner rounded rectangle. drawBorders() measures the visible sides, fits the corner radii
 * to the box, then takes the sides one by one: it clips to the side's trapezoid and paints the
 * shape all the way round in that side's style and colour, so just that side's share shows. The
 * paths come from addRoundedRect(), with radii reduced by insetBy() for edges further in.
 */
#include "platform/web/BoxPainting.h"

#include <algorithm>
#include <cmath>

namespace zv {
namespace {

struct Box {
    double x, y, width, height;
};

// A side that fails here counts as zero wide in drawBorders(), so the inner box reaches the outer
// edge there.
bool visible(const litehtml::border& side) {
    return side.width > 0 && side.color.alpha > 0 && side.style != litehtml::border_style_none &&
           side.style != litehtml::border_style_hidden;
}

// inset and outset shade two sides darker; groove and ridge are drawn as solid lines.
litehtml::web_color shaded(const litehtml::border& side, bool topOrLeft) {
    bool darker = (side.style == litehtml::border_style_inset && topOrLeft) ||
                  (side.style == litehtml::border_style_outset && !topOrLeft);
    if (!darker) return side.color;
    auto half = [](litehtml::byte c) { return static_cast<litehtml::byte>(c / 2); };
    return {half(side.color.red), half(side.color.green), half(side.color.blue), side.color.alpha};
}

void fillRing(cairo_t* cr, const Box& outer, const CornerRadii& outerRadii, const Box& inner,
              const CornerRadii& innerRadii) {
    cairo_new_path(cr);
    addRoundedRect(cr, outer.x, outer.y, outer.width, outer.height, outerRadii);
    if (inner.width > 0 && inner.height > 0)
        addRoundedRect(cr, inner.x, inner.y, inner.width, inner.height, innerRadii);
    // Points inside both shapes are crossed twice and stay unpainted, which leaves the ring. With
    // no inner shape the outer one is filled whole.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
}

Box inset(const Box& b, double l, double t, double r, double bottom) {
    // Borders wider than the box leave a size of 0, not a negative one: width 10 less 8 and 8
    // gives 0.
    return {b.x + l, b.y + t, std::max(0.0, b.width - l - r), std::max(0.0, b.height - t - bottom)};
}

}  // namespace

CornerRadii CornerRadii::of(const litehtml::border_radiuses& r) {
    return {double(r.top_left_x),     double(r.top_left_y),     double(r.top_right_x),   double(r.top_right_y),
            double(r.bottom_right_x), double(r.bottom_right_y), double(r.bottom_left_x), double(r.bottom_left_y)};
}

CornerRadii CornerRadii::fittedTo(double width, double height) const {
    // One factor for all eight radii keeps the corners in proportion. On a 100 by 40 box with
    // every radius 30, the left side needs 60 but has 40, so f is 2/3 and each radius becomes 20.
    double f = 1;
    auto limit = [&](double sum, double room) {
        if (sum > room && sum > 0) f = std::min(f, room / sum);
    };
    limit(topLeftX + topRightX, width);
    limit(bottomLeftX + bottomRightX, width);
    limit(topLeftY + bottomLeftY, height);
    limit(topRightY + bottomRightY, height);
    CornerRadii r = *this;
    for (double* v : {&r.topLeftX, &r.topLeftY, &r.topRightX, &r.topRightY, &r.bottomRightX, &r.bottomRightY,
                      &r.bottomLeftX, &r.bottomLeftY})
        *v = std::max(0.0, *v * f);
    return r;
}

CornerRadii CornerRadii::insetBy(double left, double top, double right, double bottom) const {
    // A radius of 20 inside a border of 8 leaves 12; a border of 25 leaves 0, a square inner
    // corner.
    auto less = [](double v, double by) { return std::max(0.0, v - by); };
    return {less(topLeftX, left),      less(topLeftY, top),        less(topRightX, right),  less(topRightY, top),
            less(bottomRightX, right), less(bottomRightY, bottom), less(bottomLeftX, left), less(bottomLeftY, bottom)};
}

bool CornerRadii::none() const {
    return topLeftX <= 0 && topLeftY <= 0 && topRightX <= 0 && topRightY <= 0 && bottomRightX <= 0 &&
           bottomRightY <= 0 && bottomLeftX <= 0 && bottomLeftY <= 0;
}

void setSourceColor(cairo_t* cr, const litehtml::web_color& c) {
    cairo_set_source_rgba(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
}

void addRoundedRect(cairo_t* cr, double x, double y, double w, double h, const CornerRadii& given) {
    CornerRadii r = given.fittedTo(w, h);
    if (r.none()) {
        cairo_rectangle(cr, x, y, w, h);
        return;
    }
    // One quarter ellipse a corner, drawn as a scaled circle.
    auto corner = [cr](double cx, double cy, double rx, double ry, double from, double to) {
        // Restoring undoes the scaling but keeps the path, which isn't part of the saved state, so
        // a later stroke has an even width.
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, from, to);
        cairo_restore(cr);
    };
    // Starts without a current point; otherwise a line would join the first arc to a shape already
    // in the path, as when fillRing() adds its second one.
    cairo_new_sub_path(cr);
    // Both radii must be above 0, since Cairo fails on a scale of 0. Each later arc also draws the
    // straight edge that leads to it from the previous corner.
    if (r.topLeftX > 0 && r.topLeftY > 0)
        corner(x + r.topLeftX, y + r.topLeftY, r.topLeftX, r.topLeftY, M_PI, 1.5 * M_PI);
    else
        cairo_move_to(cr, x, y);
    if (r.topRightX > 0 && r.topRightY > 0)
        corner(x + w - r.topRightX, y + r.topRightY, r.topRightX, r.topRightY, 1.5 * M_PI, 2 * M_PI);
    else
        cairo_line_to(cr, x + w, y);
    if (r.bottomRightX > 0 && r.bottomRightY > 0)
        corner(x + w - r.bottomRightX, y + h - r.bottomRightY, r.bottomRightX, r.bottomRightY, 0, 0.5 * M_PI);
    else
        cairo_line_to(cr, x + w, y + h);
    if (r.bottomLeftX > 0 && r.bottomLeftY > 0)
        corner(x + r.bottomLeftX, y + h - r.bottomLeftY, r.bottomLeftX, r.bottomLeftY, 0.5 * M_PI, M_PI);
    else
        cairo_line_to(cr, x, y + h);
    cairo_close_path(cr);
}

void drawBorders(cairo_t* cr, const litehtml::borders& borders, const litehtml::position& pos) {
    const Box outer{double(pos.x), double(pos.y), double(pos.width), double(pos.height)};
    if (outer.width <= 0 || outer.height <= 0) return;
    const double l = visible(borders.left) ? borders.left.width : 0;
    const double t = visible(borders.top) ? borders.top.width : 0;
    const double r = visible(borders.right) ? borders.right.width : 0;
    const double b = visible(borders.bottom) ? borders.bottom.width : 0;
    const CornerRadii outerRadii = CornerRadii::of(borders.radius).fittedTo(outer.width, outer.height);
    const Box inner = inset(outer, l, t, r, b);

    struct Side {
        const litehtml::border& border;
        double width;
        bool topOrLeft;
        // The trapezoid from the side's outer edge to the inner box's edge.
        double points[8];
    };
    const double ox2 = outer.x + outer.width, oy2 = outer.y + outer.height;
    const double ix2 = inner.x + inner.width, iy2 = inner.y + inner.height;
    // A hidden side has width 0, so its neighbours run to the outer corner. For a box of 100 by 50
    // at the origin with 10 on top and 20 on the left, the top piece is (0,0), (100,0), (100,10),
    // (20,10).
    const Side sides[] = {
        {borders.top, t, true, {outer.x, outer.y, ox2, outer.y, ix2, inner.y, inner.x, inner.y}},
        {borders.right, r, false, {ox2, outer.y, ox2, oy2, ix2, iy2, ix2, inner.y}},
        {borders.bottom, b, false, {ox2, oy2, outer.x, oy2, inner.x, iy2, ix2, iy2}},
        {borders.left, l, true, {outer.x, oy2, outer.x, outer.y, inner.x, inner.y, inner.x, iy2}},
    };
    for (const Side& side : sides) {
        if (side.width <= 0) continue;
        // Clip, dash, cap and fill rule belong to one side. Without the restore below, each clip
        // would be cut down further by the next one.
        cairo_save(cr);
        cairo_new_path(cr);
        cairo_move_to(cr, side.points[0], side.points[1]);
        for (int i = 2; i < 8; i += 2) cairo_line_to(cr, side.points[i], side.points[i + 1]);
        cairo_close_path(cr);
        cairo_clip(cr);
        setSourceColor(cr, shaded(side.border, side.topOrLeft));

        switch (side.border.style) {
            case litehtml::border_style_dotted:
            case litehtml::border_style_dashed: {
                // Along the middle of the ring, one line as wide as the side.
                Box middle = inset(outer, l / 2, t / 2, r / 2, b / 2);
                cairo_new_path(cr);
                addRoundedRect(cr, middle.x, middle.y, middle.width, middle.height,
                               outerRadii.insetBy(l / 2, t / 2, r / 2, b / 2));
                cairo_set_line_width(cr, side.width);
                bool dotted = side.border.style == litehtml::border_style_dotted;
                // A dash of length 0 with round caps is a dot as wide as the line. For width 4,
                // dots sit 8 apart from centre to centre; dashes are 12 long with gaps of 8.
                double dashes[2] = {dotted ? 0.0 : side.width * 3, side.width * 2};
                cairo_set_line_cap(cr, dotted ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
                cairo_set_dash(cr, dashes, 2, 0);
                cairo_stroke(cr);
                break;
            }
            case litehtml::border_style_double:
                // Two rings, each a third of the width, with a third left open between them: at 6
                // all round they cover 0 to 2 and 4 to 6. When the four widths add up to less than
                // 3, one solid ring is drawn.
                if (l / 3 + t / 3 + r / 3 + b / 3 >= 1) {
                    Box outerLine = inset(outer, l / 3, t / 3, r / 3, b / 3);
                    fillRing(cr, outer, outerRadii, outerLine, outerRadii.insetBy(l / 3, t / 3, r / 3, b / 3));
                    Box innerLine = inset(outer, 2 * l / 3, 2 * t / 3, 2 * r / 3, 2 * b / 3);
                    fillRing(cr, innerLine, outerRadii.insetBy(2 * l / 3, 2 * t / 3, 2 * r / 3, 2 * b / 3), inner,
                             outerRadii.insetBy(l, t, r, b));
                    break;
                }
                [[fallthrough]];
            default: fillRing(cr, outer, outerRadii, inner, outerRadii.insetBy(l, t, r, b)); break;
        }
        cairo_restore(cr);
    }
}

}  // namespace zv
