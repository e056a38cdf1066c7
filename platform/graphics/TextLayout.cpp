#include "platform/graphics/TextLayout.h"

#include <algorithm>
#include <memory>

namespace zv {
namespace {

struct IterRelease {
    void operator()(PangoLayoutIter* iter) const { pango_layout_iter_free(iter); }
};
using LayoutIter = std::unique_ptr<PangoLayoutIter, IterRelease>;

double points(int pangoUnits) { return static_cast<double>(pangoUnits) / PANGO_SCALE; }

}  // namespace

TextLayout::TextLayout() {
    PangoFontMap* map = pango_cairo_font_map_get_default();
    context_.reset(pango_font_map_create_context(map));
    // One point is one user unit; unhinted metrics keep the layout the same at every scale.
    pango_cairo_context_set_resolution(context_.get(), 72);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context_.get(), options);
    cairo_font_options_destroy(options);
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
    changed();
}

void TextLayout::setFont(const Font& font) {
    if (fontSet_ && font == font_) return;
    font_ = font;
    fontSet_ = true;
    PangoFontDescriptionHandle d(font.description());
    pango_layout_set_font_description(layout_.get(), d.get());
    changed();
}

void TextLayout::setWidth(double width) {
    if (width == width_) return;
    width_ = width;
    pango_layout_set_width(layout_.get(), width > 0 ? static_cast<int>(width * PANGO_SCALE) : -1);
    changed();
}

void TextLayout::setSingleLineEllipsized(bool on) {
    if (on == single_) return;
    single_ = on;
    pango_layout_set_ellipsize(layout_.get(), on ? PANGO_ELLIPSIZE_END : PANGO_ELLIPSIZE_NONE);
    pango_layout_set_single_paragraph_mode(layout_.get(), on);
    changed();
}

void TextLayout::setAttributes(PangoAttrListHandle attributes) {
    pango_layout_set_attributes(layout_.get(), attributes.get());  // the layout keeps its own reference
    changed();
}

double TextLayout::height() const {
    int w = 0, h = 0;
    pango_layout_get_size(layout_.get(), &w, &h);
    return points(h);
}

double TextLayout::width() const {
    int w = 0, h = 0;
    pango_layout_get_size(layout_.get(), &w, &h);
    return points(w);
}

int TextLayout::lineCount() const { return static_cast<int>(lines().size()); }

const std::vector<TextLayout::Line>& TextLayout::lines() const {
    if (linesValid_) return lines_;
    lines_.clear();
    LayoutIter iter(pango_layout_get_iter(layout_.get()));
    do {
        int top = 0, bottom = 0;
        pango_layout_iter_get_line_yrange(iter.get(), &top, &bottom);
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter.get(), nullptr, &logical);
        lines_.push_back({pango_layout_iter_get_line_readonly(iter.get()), points(top), points(bottom),
                          points(pango_layout_iter_get_baseline(iter.get())), points(logical.x)});
    } while (pango_layout_iter_next_line(iter.get()));
    linesValid_ = true;
    return lines_;
}

std::vector<TextLayout::Line>::const_iterator TextLayout::lineBelow(double y) const {
    const auto& all = lines();
    return std::upper_bound(all.begin(), all.end(), y, [](double v, const Line& line) { return v < line.bottom; });
}

int TextLayout::indexAt(double x, double y) const {
    auto it = lineBelow(y);
    if (it == lines().end() || y < it->top) return -1;
    int index = 0, trailing = 0;
    if (!pango_layout_line_x_to_index(it->line, static_cast<int>((x - it->x) * PANGO_SCALE), &index, &trailing))
        return -1;
    return index;
}

void TextLayout::draw(cairo_t* cr, double x, double y) const {
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout_.get());
}

void TextLayout::drawLines(cairo_t* cr, double x, double y, double top, double bottom) const {
    for (auto it = lineBelow(top); it != lines().end() && it->top < bottom; ++it) {
        cairo_move_to(cr, x + it->x, y + it->baseline);
        pango_cairo_show_layout_line(cr, it->line);
    }
}

}  // namespace zv
