#pragma once
// The picker's own small interface pieces, drawn in code as the phone draws its system controls:
// the dark bar along the bottom, a text button on it, and the round shutter.
#include <string>

#include "platform/graphics/TextLayout.h"
#include "platform/ui/Control.h"

namespace zv {

// The bar's height at the bottom of the screen.
inline constexpr double kPickerBarHeight = 53;

class PickerBar final : public View {
public:
    explicit PickerBar(Rect frame);
    void drawContent(cairo_t* cr, DrawContext& context) override;
    std::string kind() const override { return "PickerBar"; }
};

// A title on a rounded, lightly lit plate; darker while the finger is down.
class BarButton final : public Control {
public:
    BarButton(Rect frame, std::string title);
    const std::string& title() const { return title_; }
    void drawContent(cairo_t* cr, DrawContext& context) override;
    std::string kind() const override { return "BarButton"; }
    std::string describeContent() const override;

private:
    std::string title_;
    TextLayout layout_;
};

// A round shutter release with a camera mark; dimmed when disabled.
class ShutterButton final : public Control {
public:
    explicit ShutterButton(Rect frame);
    void drawContent(cairo_t* cr, DrawContext& context) override;
    std::string kind() const override { return "ShutterButton"; }
    std::string describeContent() const override;
};

}  // namespace zv
