#pragma once
// A pango layout in point units, laid out once per text, font, width and attributes: the setters only
// mark it changed, and pango lays it out at the first question that needs it. Long texts draw and
// hit-test through a table of their lines, so only the lines in sight cost anything.
#include <pango/pangocairo.h>

#include <string>
#include <vector>

#include "platform/graphics/CairoHandles.h"
#include "platform/graphics/Font.h"

namespace zv {

class TextLayout {
public:
    TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // Each returns without work when nothing changed.
    void setText(const std::string& text);
    void setFont(const Font& font);
    void setWidth(double width);            // wrapping width; <= 0 for no wrapping
    void setSingleLineEllipsized(bool on);  // one line, cut at the end
    // Colours and underlines of byte ranges of the text; replaces the ones set before.
    void setAttributes(PangoAttrListHandle attributes);

    double height() const;
    double width() const;
    int lineCount() const;
    PangoLayout* layout() const { return layout_.get(); }
    // Byte index of the character under a point, or -1 outside every line.
    int indexAt(double x, double y) const;
    // The whole layout with its top-left corner at (x, y).
    void draw(cairo_t* cr, double x, double y) const;
    // Only the lines that cross the band [top, bottom) of the layout (its own y, in points).
    void drawLines(cairo_t* cr, double x, double y, double top, double bottom) const;

private:
    struct Line {
        PangoLayoutLine* line;  // owned by the layout, valid until it changes
        double top, bottom, baseline, x;
    };
    const std::vector<Line>& lines() const;
    // The first line whose bottom lies below `y`.
    std::vector<Line>::const_iterator lineBelow(double y) const;
    void changed() { linesValid_ = false; }

    PangoContextHandle context_;
    PangoLayoutHandle layout_;
    std::string text_;
    Font font_;
    double width_ = -1;
    bool single_ = false;
    bool fontSet_ = false;
    mutable std::vector<Line> lines_;
    mutable bool linesValid_ = false;
};

}  // namespace zv
