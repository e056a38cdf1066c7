/*
 * Declares a view that keeps its text settings apart from the layout that measures and paints
 * them, joining the two only when it draws.
 */
#pragma once
// One line of text, cut at the end when it does not fit.
#include <memory>
#include <string>

#include "platform/graphics/Font.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/View.h"

namespace zv {

enum class TextAlignment { Left, Center, Right };

class Label : public View {
public:
    explicit Label(Rect frame = {});

    const std::string& text() const { return text_; }
    void setText(std::string text);
    void setFont(Font font);
    void setTextColor(Color color);
    void setTextAlignment(TextAlignment alignment);

    void drawContent(cairo_t* cr, DrawContext& context) override;
    std::string kind() const override { return "Label"; }
    std::string describeContent() const override;

private:
    std::string text_;
    Font font_ = Font::system(17);
    Color color_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Left;
    // Kept between draws: the single-line ellipsis set in the constructor stays, while
    // drawContent() overwrites the rest before it paints non-empty text.
    TextLayout layout_;
};

}  // namespace zv
