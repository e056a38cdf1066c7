/*
 * Fills the bar's bounds with a vertical two-colour gradient, near-black for the Black style and
 * grey-blue otherwise.
 */
#include "platform/nav/NavigationBar.h"

#include "platform/graphics/CairoHandles.h"

namespace zv {

void NavigationBar::setBarStyle(BarStyle style) {
    style_ = style;
    setNeedsDisplay();
}

void NavigationBar::drawContent(cairo_t* cr, DrawContext&) {
    Rect b = bounds();
    // The gradient runs from the top edge to the bottom one, so stops 0 and 1 land on those edges
    // whatever the height.
    CairoPattern gradient(cairo_pattern_create_linear(0, b.y, 0, b.maxY()));
    cairo_pattern_t* g = gradient.get();
    if (style_ == BarStyle::Black) {
        cairo_pattern_add_color_stop_rgb(g, 0, 0.25, 0.25, 0.25);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.02, 0.02, 0.02);
    } else {
        cairo_pattern_add_color_stop_rgb(g, 0, 0.69, 0.74, 0.80);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.43, 0.52, 0.63);
    }
    cairo_set_source(cr, g);
    cairo_rectangle(cr, b.x, b.y, b.width, b.height);
    cairo_fill(cr);
}

}  // namespace zv
