#pragma once
// Read-only scrolling text; web addresses, e-mail addresses and telephone numbers become links.
#include <string>
#include <vector>

#include "platform/core/LinkDetector.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/View.h"

namespace zv {

class TextView : public View {
public:
    explicit TextView(Rect frame = {});

    const std::string& text() const { return text_; }
    void setText(std::string text);
    void setFont(Font font);
    void setTextColor(Color color);
    void setEditable(bool editable) { editable_ = editable; }
    bool editable() const { return editable_; }
    void setDetectsLinks(bool on);
    const std::vector<DetectedLink>& links() const { return links_; }

    // Extra room below the text, for a view whose lower edge lies under something or off the screen.
    void setBottomInset(double points);
    double contentOffset() const { return offset_; }
    void setContentOffset(double offset);
    double contentHeight();

    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void touchCancelled(const Touch& touch) override;
    bool scrollWheel(double points) override;

    void drawContent(cairo_t* cr, DrawContext& context) override;
    std::string kind() const override { return "TextView"; }
    std::string describeContent() const override;

    static constexpr double kInset = 8;

private:
    void relayout();
    const DetectedLink* linkAt(Point local);

    std::string text_;
    Font font_ = Font::system(17);
    Color color_ = Color::black();
    bool editable_ = true;
    bool detectLinks_ = false;
    std::vector<DetectedLink> links_;
    TextLayout layout_;
    bool layoutDirty_ = true;
    double offset_ = 0;
    double bottomInset_ = 0;
    // The one touch being followed: where it went down and whether it has become a drag.
    int touchId_ = -1;
    Point lastPoint_;
    Point downPoint_;
    bool dragging_ = false;
};

}  // namespace zv
