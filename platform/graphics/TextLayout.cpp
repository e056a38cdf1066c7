#include "platform/graphics/TextLayout.h"

namespace zv {

TextLayout::TextLayout() {
    PangoFontMap* map = pango_cairo_font_map_get_default();
    context_ = pango_font_map_create_context(map);
    // One point is one user unit; unhinted metrics keep the layout the same at every scale.
    pango_cairo_context_set_resolution(context_, 72);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);
    layout_ = pango_layout_new(context_);
    pango_layout_set_wrap(layout_, PANGO_WRAP_WORD_CHAR);
    setFont(font_);
}

TextLayout::~TextLayout() {
    g_object_unref(layout_);
    g_object_unref(context_);
}

void TextLayout::setText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    // Pango refuses embedded NULs; show them as spaces so byte offsets stay the same.
    std::string shown = text_;
    for (char& c : shown)
        if (c == '\0') c = ' ';
    pango_layout_set_text(layout_, shown.data(), static_cast<int>(shown.size()));
}

void TextLayout::setFont(const Font& font) {
    if (fontSet_ && font == font_) return;
    font_ = font;
    fontSet_ = true;
    PangoFontDescription* d = font.description();
    pango_layout_set_font_description(layout_, d);
    pango_font_description_free(d);
}

void TextLayout::setWidth(double width) {
    if (width == width_) return;
    width_ = width;
    pango_layout_set_width(layout_, width > 0 ? static_cast<int>(width * PANGO_SCALE) : -1);
}

void TextLayout::setSingleLineEllipsized(bool on) {
    if (on == single_) return;
    single_ = on;
    pango_layout_set_ellipsize(layout_, on ? PANGO_ELLIPSIZE_END : PANGO_ELLIPSIZE_NONE);
    pango_layout_set_single_paragraph_mode(layout_, on);
}

double TextLayout::height() const {
    int w = 0, h = 0;
    pango_layout_get_size(layout_, &w, &h);
    return static_cast<double>(h) / PANGO_SCALE;
}

double TextLayout::width() const {
    int w = 0, h = 0;
    pango_layout_get_size(layout_, &w, &h);
    return static_cast<double>(w) / PANGO_SCALE;
}

int TextLayout::indexAt(double x, double y) const {
    int index = 0, trailing = 0;
    if (!pango_layout_xy_to_index(layout_, static_cast<int>(x * PANGO_SCALE), static_cast<int>(y * PANGO_SCALE), &index,
                                  &trailing))
        return -1;
    return index;
}

void TextLayout::draw(cairo_t* cr, double x, double y) const {
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout_);
}

}  // namespace zv
