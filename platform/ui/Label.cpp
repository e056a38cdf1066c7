/*
 * The setters store a value and ask for a redraw; drawContent() hands text, font, width and
 * alignment to the layout at draw time, so a changed bounds width needs no extra step.
 */
#include "platform/ui/Label.h"

#include "platform/ui/ViewText.h"

namespace zv {

Label::Label(Rect frame) : View(frame) {
    setUserInteractionEnabled(false);
    layout_.setSingleLineEllipsized(true);
}

void Label::setText(std::string text) {
    text_ = std::move(text);
    setNeedsDisplay();
}

void Label::setFont(Font font) {
    font_ = std::move(font);
    setNeedsDisplay();
}

void Label::setTextColor(Color color) {
    color_ = std::move(color);
    setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    setNeedsDisplay();
}

void Label::drawContent(cairo_t* cr, DrawContext&) {
    if (text_.empty()) return;
    Rect b = bounds();
    layout_.setText(text_);
    layout_.setFont(font_);
    layout_.setWidth(b.width);
    pango_layout_set_alignment(layout_.layout(), alignment_ == TextAlignment::Center  ? PANGO_ALIGN_CENTER
                                                 : alignment_ == TextAlignment::Right ? PANGO_ALIGN_RIGHT
                                                                                      : PANGO_ALIGN_LEFT);
    setSourceColor(cr, color_);
    layout_.draw(cr, b.x, b.y + (b.height - layout_.height()) / 2);
}

std::string Label::describeContent() const { return "text=" + quotedForDump(text_); }

}  // namespace zv
