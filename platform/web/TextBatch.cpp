/*
 * Keeps all glyphs in one array, already moved to their final positions, and cuts it into segments
 * by font. A segment stores only its end, so readers walk the segments in order, each starting
 * where the last one ended.
 */
#include "platform/web/TextBatch.h"

namespace zv {

void TextBatch::add(cairo_scaled_font_t* font, std::span<const cairo_glyph_t> glyphs, double x, double baseline) {
    if (glyphs.empty()) return;
    // Only the last segment can grow: fonts A, B, A make three, which keeps the drawing order.
    if (segments_.empty() || segments_.back().font.get() != font)
        segments_.push_back({CairoScaledFont(cairo_scaled_font_reference(font)), glyphs_.size()});
    for (cairo_glyph_t g : glyphs) {
        g.x += x;
        g.y += baseline;
        glyphs_.push_back(g);
    }
    segments_.back().end = glyphs_.size();
}

void TextBatch::add(const TextBatch& other, double x, double baseline) {
    std::size_t start = 0;
    for (const Segment& s : other.segments_) {
        add(s.font.get(), std::span(other.glyphs_).subspan(start, s.end - start), x, baseline);
        start = s.end;
    }
}

void TextBatch::draw(cairo_t* cr) const {
    std::size_t start = 0;
    for (const Segment& s : segments_) {
        cairo_set_scaled_font(cr, s.font.get());
        cairo_show_glyphs(cr, glyphs_.data() + start, static_cast<int>(s.end - start));
        start = s.end;
    }
}

void TextBatch::clear() {
    glyphs_.clear();
    segments_.clear();
}

}  // namespace zv
