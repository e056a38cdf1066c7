#pragma once
// Read-only scrolling text; web addresses, e-mail addresses and telephone numbers become links.
// The text is laid out once for each text, font and width (at the first draw or question that needs
// it), and a frame draws only the lines in sight, so a text of megabytes scrolls as lightly as a page.
#include <string>
#include <vector>

#include "platform/core/LinkDetector.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/ScrollView.h"

namespace zv {

class TextView : public ScrollView {
public:
    explicit TextView(Rect frame = {});

    const std::string& text() const { return text_; }
    // Scrolls back to the top.
    void setText(std::string text);
    void setFont(Font font);
    void setTextColor(Color color);
    void setEditable(bool editable) { editable_ = editable; }
    bool editable() const { return editable_; }
    void setDetectsLinks(bool on);
    const std::vector<DetectedLink>& links();

    // Extra room below the text, for a view whose lower edge lies under something or off the screen;
    // the scroll indicator keeps above it too.
    void setBottomInset(double points);

    void drawContent(cairo_t* cr, DrawContext& context) override;
    std::string kind() const override { return "TextView"; }
    std::string describeContent() const override;

    static constexpr double kInset = 8;  // between the view's edges and the text

protected:
    void layoutContentIfNeeded() override;
    void didTap(const Touch& touch) override;

private:
    const DetectedLink* linkAt(Point content);

    std::string text_;
    Font font_ = Font::system(17);
    Color color_ = Color::black();
    bool editable_ = true;
    bool detectLinks_ = false;
    std::vector<DetectedLink> links_;
    TextLayout layout_;
    bool layoutDirty_ = true;
    double laidOutWidth_ = -1;
};

}  // namespace zv
