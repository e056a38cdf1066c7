/*
 * Builds a pango context whose measurements do not depend on the pixel grid.
 */
#include "platform/graphics/TextContext.h"

#include <pango/pangocairo.h>

#include "platform/graphics/FontConfiguration.h"

namespace zv {

PangoContextHandle makeTextContext() { return makeTextContext(platformFontMap()); }

PangoContextHandle makeTextContext(PangoFontMap* map) {
    PangoContextHandle context(pango_font_map_create_context(map));
    // At 72 dots an inch a point is one unit, so a 12-point font is 12 units in size.
    pango_cairo_context_set_resolution(context.get(), 72);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context.get(), options);
    // The context keeps its own copy of the options.
    cairo_font_options_destroy(options);
    return context;
}

}  // namespace zv
