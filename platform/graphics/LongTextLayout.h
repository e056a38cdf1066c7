#pragma once
// A long text (a history of megabytes) laid out one paragraph at a time. Pango lays out one layout in
// time that grows with the square of its length, a paragraph in time of its own length, so the
// whole costs little more than reading it. Laid out once per text, font, width and attributes, at the
// first question that needs it; drawing and hit-testing go through a table of all lines, so only the
// lines in sight cost anything. Units are points; byte offsets are into the whole text.
#include <pango/pangocairo.h>

#include <string>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/graphics/CairoHandles.h"
#include "platform/graphics/Font.h"

namespace zv {

class LongTextLayout {
public:
    LongTextLayout();
    LongTextLayout(const LongTextLayout&) = delete;
    LongTextLayout& operator=(const LongTextLayout&) = delete;

    // Each returns without work when nothing changed.
    void setText(const std::string& text);
    void setFont(const Font& font);
    void setWidth(double width);  // wrapping width; <= 0 for no wrapping
    // Colours and underlines of byte ranges of the whole text; replaces the ones set before.
    void setAttributes(PangoAttrListHandle attributes);

    double height() const;
    int lineCount() const;
    // Byte index of the character under a point, or -1 outside every line.
    int indexAt(double x, double y) const;
    // Where a caret before byte `index` (clamped to the text) stands: its x, top and height.
    Rect caretRect(size_t index) const;
    // The character boundary nearest to a point; above the first line it is on the first line,
    // below the last on the last.
    size_t boundaryAt(double x, double y) const;
    // Only the lines that cross the band [top, bottom) of the layout (its own y), origin at (x, y).
    void drawLines(cairo_t* cr, double x, double y, double top, double bottom) const;

private:
    struct Paragraph {
        size_t begin;  // byte offset of its first character in the text
        PangoLayoutHandle layout;
        double top;  // points from the layout's top
    };
    struct Line {
        PangoLayoutLine* line;  // owned by its paragraph's layout
        size_t paragraph;
        double top, bottom, baseline, x;
    };
    void layOutIfNeeded() const;
    std::vector<Line>::const_iterator lineBelow(double y) const;

    PangoContextHandle context_;
    std::string text_;
    Font font_;
    double width_ = -1;
    PangoAttrListHandle attributes_;
    mutable bool valid_ = false;
    mutable std::vector<Paragraph> paragraphs_;
    mutable std::vector<Line> lines_;
    mutable double height_ = 0;
};

}  // namespace zv
