#pragma once
// Glyphs of many short texts gathered to be drawn together: the layout engine hands text over a
// word at a time, and one cairo call for a line's words costs far less than one for each word.
#include <cairo.h>

#include <span>
#include <vector>

#include "platform/graphics/CairoHandles.h"

namespace zv {

class TextBatch {
public:
    TextBatch() = default;
    TextBatch(TextBatch&&) noexcept = default;
    TextBatch& operator=(TextBatch&&) noexcept = default;
    TextBatch(const TextBatch&) = delete;
    TextBatch& operator=(const TextBatch&) = delete;

    // Adds `glyphs` of `font` (placed from a text's start on its baseline) for the text at `x`, `baseline`.
    void add(cairo_scaled_font_t* font, std::span<const cairo_glyph_t> glyphs, double x, double baseline);
    // Adds the glyphs of `other` (placed as for a text at 0, 0) for it at `x`, `baseline`.
    void add(const TextBatch& other, double x, double baseline);
    bool empty() const { return glyphs_.empty(); }
    // Draws what was added, in order, with `cr`'s source and clip.
    void draw(cairo_t* cr) const;
    void clear();

private:
    struct Segment {
        CairoScaledFont font;  // a reference of the batch's own
        std::size_t end;       // one past its last glyph
    };
    std::vector<cairo_glyph_t> glyphs_;
    std::vector<Segment> segments_;
};

}  // namespace zv
