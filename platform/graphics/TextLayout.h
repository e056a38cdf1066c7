#pragma once
// A pango layout in point units, laid out once per text, font and width: the setters only mark it
// changed, and pango lays it out at the first question that needs it. For short texts (labels,
// fields); a long one goes to LongTextLayout.
#include <pango/pangocairo.h>

#include <string>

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

    double height() const;
    double width() const;
    PangoLayout* layout() const { return layout_.get(); }
    // Byte index of the character under a point, or -1.
    int indexAt(double x, double y) const;
    // The whole layout with its top-left corner at (x, y).
    void draw(cairo_t* cr, double x, double y) const;

private:
    PangoContextHandle context_;
    PangoLayoutHandle layout_;
    std::string text_;
    Font font_;
    double width_ = -1;
    bool single_ = false;
    bool fontSet_ = false;
};

}  // namespace zv
