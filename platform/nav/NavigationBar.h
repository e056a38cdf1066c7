#pragma once
// The bar above the stack's screens; this app keeps it hidden, but it draws when shown.
#include "platform/ui/View.h"

namespace zv {

enum class BarStyle { Default = 0, Black = 1 };

class NavigationBar final : public View {
public:
    explicit NavigationBar(Rect frame) : View(frame) {}
    BarStyle barStyle() const { return style_; }
    void setBarStyle(BarStyle style);

    void drawContent(cairo_t* cr, DrawContext& context) override;
    std::string kind() const override { return "NavigationBar"; }

private:
    BarStyle style_ = BarStyle::Default;
};

}  // namespace zv
