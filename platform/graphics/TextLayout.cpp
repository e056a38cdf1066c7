/*
 * Wraps one pango layout and remembers the last text, font, width and line mode, so that a setter
 * given the same value returns before touching pango. Size and hit-test questions make pango lay
 * out whatever has changed since. Points are multiplied by PANGO_SCALE on the way in and sizes
 * divided by it on the way out.
 */
#include "platform/graphics/TextLayout.h"

#include <algorithm>

#include "platform/graphics/TextContext.h"

namespace zv {

TextLayout::TextLayout() : context_(makeTextContext()) {
    layout_.reset(pango_layout_new(context_.get()));
    pango_layout_set_wrap(layout_.get(), PANGO_WRAP_WORD_CHAR);
    setFont(font_);
}

void TextLayout::setText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    // Pango refuses embedded NULs; show them as spaces so byte offsets stay the same.
    std::string shown = text_;
    std::replace(shown.begin(), shown.end(), '\0', ' ');
    pango_layout_set_text(layout_.get(), shown.data(), static_cast<int>(shown.size()));
}

void TextLayout::setFont(const Font& font) {
    // font_ starts out equal to a default font, so without fontSet_ the constructor's call would
    // set nothing.
    if (fontSet_ && font == font_) return;
    font_ = font;
    fontSet_ = true;
    PangoFontDescriptionHandle d = font.description();
    pango_layout_set_font_description(layout_.get(), d.get());
}

void TextLayout::setWidth(double width) {
    if (width == width_) return;
    width_ = width;
    // Pango counts in 1/1024 of a point: 100 becomes 102400, and -1 turns wrapping off.
    pango_layout_set_width(layout_.get(), width > 0 ? static_cast<int>(width * PANGO_SCALE) : -1);
}

void TextLayout::setSingleLineEllipsized(bool on) {
    if (on == single_) return;
    single_ = on;
    pango_layout_set_ellipsize(layout_.get(), on ? PANGO_ELLIPSIZE_END : PANGO_ELLIPSIZE_NONE);
    // Line breaks in the text no longer start a new line.
    pango_layout_set_single_paragraph_mode(layout_.get(), on);
}

double TextLayout::height() const {
    int w = 0, h = 0;
    pango_layout_get_size(layout_.get(), &w, &h);
    return static_cast<double>(h) / PANGO_SCALE;
}

double TextLayout::width() const {
    int w = 0, h = 0;
    pango_layout_get_size(layout_.get(), &w, &h);
    return static_cast<double>(w) / PANGO_SCALE;
}

int TextLayout::indexAt(double x, double y) const {
    int index = 0, trailing = 0;
    if (!pango_layout_xy_to_index(layout_.get(), static_cast<int>(x * PANGO_SCALE), static_cast<int>(y * PANGO_SCALE),
                                  &index, &trailing))
        return -1;
    // `trailing` is dropped, so either half of a character gives the same index.
    return index;
}

void TextLayout::draw(cairo_t* cr, double x, double y) const {
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout_.get());
}

}  // namespace zv
