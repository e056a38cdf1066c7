/*
 * Draws the map's pin, callout and attribution as pictures, and paints the user's dot and the
 * empty-map grid straight onto a context. Each picture is made at a pixel scale but drawn in
 * points, and carries an anchor, the point in it that belongs on the map position. paintPicture()
 * uses that anchor and scale to place it. Pictures are drawn once into their own surface, so they
 * can be painted again without laying out text or building gradients anew.
 */
#include "platform/map/MapArt.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/Font.h"
#include "platform/graphics/RoundedRect.h"
#include "platform/graphics/TextLayout.h"

namespace zv {
namespace {

constexpr Size kPinSize{26, 46};
// Where the needle meets the map, in points from the picture's top left corner.
constexpr Point kPinTip{9, 42};

MapPicture blank(Size size, Point anchor, double scale) {
    MapPicture p;
    p.size = size;
    p.anchor = anchor;
    p.scale = scale;
    // Rounded up so that a fractional scale cuts nothing off: the 26 by 46 pin at scale 1.25 is
    // 32.5 by 57.5 and gets 33 by 58 pixels. The surface can come back empty, which callers test
    // for.
    p.surface = CairoSurface::image(CAIRO_FORMAT_ARGB32, static_cast<int>(std::ceil(size.width * scale)),
                                    static_cast<int>(std::ceil(size.height * scale)));
    return p;
}

}  // namespace

MapPicture pinPicture(double scale) {
    MapPicture p = blank(kPinSize, kPinTip, scale);
    // The picture still has its size and anchor, and paintPicture() skips it.
    if (!p.surface) return p;
    CairoContext cr = makeContext(p.surface);
    cairo_t* c = cr.get();
    // From here on coordinates are points, whatever the scale.
    cairo_scale(c, scale, scale);
    const double tx = kPinTip.x, ty = kPinTip.y, hx = tx, hy = 11, r = 7.5;
    // The shadow falls to the right, as from a light high on the left.
    cairo_save(c);
    cairo_translate(c, tx + 7, ty - 6);
    // Squashes the circle into an ellipse with radii 7 and 3.15. Cairo keeps the path in device
    // space, so the shape survives the restore and is filled afterwards without the squash.
    cairo_scale(c, 1, 0.45);
    cairo_arc(c, 0, 0, 7, 0, 2 * M_PI);
    cairo_restore(c);
    cairo_set_source_rgba(c, 0, 0, 0, 0.18);
    cairo_fill(c);
    cairo_move_to(c, tx + 0.6, ty);
    cairo_line_to(c, tx + 13, ty - 12);
    cairo_set_line_width(c, 2);
    cairo_set_source_rgba(c, 0, 0, 0, 0.12);
    cairo_stroke(c);
    // The needle.
    CairoPattern steel(cairo_pattern_create_linear(tx - 1, 0, tx + 1, 0));
    cairo_pattern_add_color_stop_rgb(steel.get(), 0, 0.55, 0.56, 0.6);
    cairo_pattern_add_color_stop_rgb(steel.get(), 0.5, 0.9, 0.9, 0.92);
    cairo_pattern_add_color_stop_rgb(steel.get(), 1, 0.45, 0.46, 0.5);
    // Runs from y 16.5 to 42. The head reaches down to 18.5 and is painted later, so it covers the
    // top 2 points and no gap shows.
    cairo_rectangle(c, tx - 1, hy + r - 2, 2, ty - hy - r + 2);
    cairo_set_source(c, steel.get());
    cairo_fill(c);
    // The head: a glossy red ball.
    CairoPattern ball(cairo_pattern_create_radial(hx - 2.5, hy - 3, 0.5, hx, hy, r));
    cairo_pattern_add_color_stop_rgb(ball.get(), 0, 1, 0.62, 0.6);
    cairo_pattern_add_color_stop_rgb(ball.get(), 0.35, 0.9, 0.12, 0.1);
    cairo_pattern_add_color_stop_rgb(ball.get(), 1, 0.55, 0.02, 0.02);
    cairo_arc(c, hx, hy, r, 0, 2 * M_PI);
    cairo_set_source(c, ball.get());
    // Keeps the circle's path for the dark rim stroked below.
    cairo_fill_preserve(c);
    cairo_set_line_width(c, 0.8);
    cairo_set_source_rgba(c, 0.35, 0, 0, 0.8);
    cairo_stroke(c);
    cairo_arc(c, hx - 2.6, hy - 2.8, 1.8, 0, 2 * M_PI);
    cairo_set_source_rgba(c, 1, 1, 1, 0.85);
    cairo_fill(c);
    cairo_surface_flush(p.surface.get());
    return p;
}

// Relative to the tip: 13 points to each side, from 44 above to 4 below. It is centred on the
// needle, unlike the picture, whose shadow reaches further right.
Rect pinHitArea() { return {-13, -kPinTip.y - 2, 26, kPinTip.y + 6}; }

std::optional<MapPicture> calloutPicture(const std::string& title, const std::string& subtitle, double maxWidth,
                                         double scale) {
    if (title.empty() && subtitle.empty()) return std::nullopt;
    constexpr double pad = 12, gap = 2, arrow = 11, radius = 9, shadow = 4, minWidth = 64;
    // What is left for text after padding and shadow: a maxWidth of 300 leaves 300 - 24 - 8 = 268.
    // The floor of 10 keeps the width positive for a tiny limit.
    double textMax = std::max(10.0, maxWidth - 2 * pad - 2 * shadow);
    // Each line at its natural width, cut with an ellipsis where it would pass the bubble's limit.
    auto fit = [&](TextLayout& layout, const std::string& text, const Font& font) {
        layout.setFont(font);
        layout.setSingleLineEllipsized(true);
        layout.setWidth(-1);
        layout.setText(text);
        if (text.empty()) return 0.0;
        if (layout.width() <= textMax) return layout.width();
        layout.setWidth(textMax);
        // Returns the limit and not the width after cutting, so a shortened line is centred as a
        // full-width one.
        return textMax;
    };
    TextLayout titleLayout, subtitleLayout;
    double titleWidth = fit(titleLayout, title, Font::boldSystem(16));
    double subtitleWidth = fit(subtitleLayout, subtitle, Font::system(12));
    double textWidth = std::max(titleWidth, subtitleWidth);
    double textHeight = (title.empty() ? 0 : titleLayout.height()) + (subtitle.empty() ? 0 : subtitleLayout.height()) +
                        (title.empty() || subtitle.empty() ? 0 : gap);
    // Text 100 points wide gives a bubble of 124; short text gets the minimum of 64 and is centred
    // in it.
    double bubbleW = std::max(minWidth, std::ceil(textWidth + 2 * pad));
    // The 4 taken off leaves 10 points above and below the text, which matches the start of y at
    // pad - 2 further down.
    double bubbleH = std::ceil(textHeight + 2 * pad - 4);
    Size size{bubbleW + 2 * shadow, bubbleH + arrow + 2 * shadow};
    // The arrow's point, kept above the lower edge by the shadow margin. It is also the anchor, so
    // it lands on the position handed to paintPicture().
    Point tip{size.width / 2, size.height - shadow};
    MapPicture p = blank(size, tip, scale);
    if (!p.surface) return std::nullopt;
    CairoContext cr = makeContext(p.surface);
    cairo_t* c = cr.get();
    cairo_scale(c, scale, scale);
    Rect bubble{shadow, shadow, bubbleW, bubbleH};
    // Adds bubble and arrow to the current path, widened by `grow` on every side; the shadow and
    // the bubble itself share it.
    auto outline = [&](double grow) {
        Rect r{bubble.x - grow, bubble.y - grow, bubble.width + 2 * grow, bubble.height + 2 * grow};
        addRoundedRect(c, r, radius + grow);
        // Half a point inside the bubble's bottom edge, so that arrow and bubble overlap.
        cairo_move_to(c, tip.x - arrow - grow, r.maxY() - 0.5);
        cairo_line_to(c, tip.x, tip.y + grow);
        cairo_line_to(c, tip.x + arrow + grow, r.maxY() - 0.5);
        cairo_close_path(c);
    };
    // A soft shadow: a few widening, fading outlines.
    for (int i = 3; i >= 1; --i) {
        cairo_save(c);
        cairo_translate(c, 0, 1.5);
        outline(i * 1.0);
        // The layers add up: where all three overlap the black reaches 1 - 0.94^3, about 0.17, and
        // at the rim only 0.06.
        cairo_set_source_rgba(c, 0, 0, 0, 0.06);
        cairo_fill(c);
        cairo_restore(c);
    }
    outline(0);
    cairo_set_source_rgba(c, 1, 1, 1, 0.97);
    cairo_fill_preserve(c);
    cairo_set_line_width(c, 0.6);
    cairo_set_source_rgba(c, 0, 0, 0, 0.25);
    cairo_stroke(c);
    double y = bubble.y + pad - 2;
    if (!title.empty()) {
        cairo_set_source_rgb(c, 0.05, 0.05, 0.05);
        titleLayout.draw(c, bubble.x + (bubbleW - titleWidth) / 2, y);
        // Moves the subtitle below the title; without a title it starts at the top.
        y += titleLayout.height() + gap;
    }
    if (!subtitle.empty()) {
        cairo_set_source_rgb(c, 0.3, 0.3, 0.32);
        subtitleLayout.draw(c, bubble.x + (bubbleW - subtitleWidth) / 2, y);
    }
    cairo_surface_flush(p.surface.get());
    return p;
}

MapPicture attributionPicture(const std::string& text, double scale) {
    TextLayout layout;
    layout.setFont(Font::system(9));
    layout.setSingleLineEllipsized(true);
    layout.setText(text);
    constexpr double padX = 4, padY = 1.5;
    Size size{std::ceil(layout.width() + 2 * padX), std::ceil(layout.height() + 2 * padY)};
    MapPicture p = blank(size, {0, 0}, scale);
    // Empty text gives a small transparent picture, with no plate behind it.
    if (!p.surface || text.empty()) return p;
    CairoContext cr = makeContext(p.surface);
    cairo_t* c = cr.get();
    cairo_scale(c, scale, scale);
    addRoundedRect(c, {0, 0, size.width, size.height}, 3);
    cairo_set_source_rgba(c, 1, 1, 1, 0.72);
    cairo_fill(c);
    cairo_set_source_rgba(c, 0.15, 0.15, 0.15, 0.95);
    layout.draw(c, padX, padY);
    cairo_surface_flush(p.surface.get());
    return p;
}

void paintPicture(cairo_t* cr, const MapPicture& picture, Point at) {
    if (!picture.surface) return;
    double x = at.x - picture.anchor.x, y = at.y - picture.anchor.y;
    // Rounds the corner to whole device pixels and converts back, so the bitmap is not blurred by
    // falling between pixels. At scale 2, a corner at 91.3 is pixel 182.6, rounded to 183, which
    // is 91.5 in points.
    cairo_user_to_device(cr, &x, &y);
    x = std::round(x);
    y = std::round(y);
    cairo_device_to_user(cr, &x, &y);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // The surface is measured in pixels; this brings it back to its size in points.
    cairo_scale(cr, 1 / picture.scale, 1 / picture.scale);
    cairo_set_source_surface(cr, picture.surface.get(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

void paintUserLocation(cairo_t* cr, Point at, double haloRadius) {
    cairo_save(cr);
    // A smaller halo would lie wholly under the dot, whose lowest disc has a radius of 9.
    if (haloRadius > 9) {
        cairo_arc(cr, at.x, at.y, haloRadius, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 0.2, 0.45, 0.95, 0.14);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 1);
        cairo_set_source_rgba(cr, 0.2, 0.45, 0.95, 0.45);
        cairo_stroke(cr);
    }
    // Painted from the bottom up: a shadow moved down by 0.8, a white disc of 8.5 and a blue one
    // of 6, which leaves a white ring 2.5 wide.
    cairo_arc(cr, at.x, at.y + 0.8, 9, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.2);
    cairo_fill(cr);
    cairo_arc(cr, at.x, at.y, 8.5, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    CairoPattern dot(cairo_pattern_create_radial(at.x - 2, at.y - 2, 0.5, at.x, at.y, 6));
    cairo_pattern_add_color_stop_rgb(dot.get(), 0, 0.45, 0.7, 1);
    cairo_pattern_add_color_stop_rgb(dot.get(), 1, 0.1, 0.38, 0.92);
    cairo_arc(cr, at.x, at.y, 6, 0, 2 * M_PI);
    cairo_set_source(cr, dot.get());
    cairo_fill(cr);
    cairo_restore(cr);
}

void paintNeutralGrid(cairo_t* cr, const Rect& area, Point gridOrigin, double spacing) {
    if (area.empty()) return;
    cairo_save(cr);
    cairo_rectangle(cr, area.x, area.y, area.width, area.height);
    // Keeps background and lines inside the area until the restore at the end.
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0.91, 0.9, 0.87);
    cairo_paint(cr);
    // Zero or negative spacing would break the division and the loops below, and tiny spacing
    // would draw far too many lines.
    spacing = std::max(spacing, 4.0);
    // The first grid line at or after the left edge: with origin -130, spacing 50 and edge 0,
    // ceil(2.6) is 3 and x is 20. An origin to the right of the edge works too, so the grid can
    // follow a moving map.
    double x = gridOrigin.x + std::ceil((area.x - gridOrigin.x) / spacing) * spacing;
    for (; x < area.maxX(); x += spacing) {
        cairo_move_to(cr, x, area.y);
        cairo_line_to(cr, x, area.maxY());
    }
    double y = gridOrigin.y + std::ceil((area.y - gridOrigin.y) / spacing) * spacing;
    for (; y < area.maxY(); y += spacing) {
        cairo_move_to(cr, area.x, y);
        cairo_line_to(cr, area.maxX(), y);
    }
    cairo_set_line_width(cr, 0.5);
    cairo_set_source_rgb(cr, 0.82, 0.81, 0.78);
    // One stroke draws all the lines gathered in the path, so crossings are not painted twice.
    cairo_stroke(cr);
    cairo_restore(cr);
}

}  // namespace zv
