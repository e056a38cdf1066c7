#pragma once
// A phone alert: a title, a message and a row of buttons on a rounded translucent panel in the
// middle of the screen, over a dimming that covers everything else and takes every touch.
// show() puts it on the window's alert layer, above every screen, and logs
// `alert "TITLE" "MESSAGE"`. A tap on a button tells the delegate its index (the cancel button is 0
// when there is one, the others follow in order), logs `alert-button INDEX "TITLE"`, and the alert
// goes. While it shows, keys reach no text field. A second alert shown over a first hides it until
// the second goes.
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/TextLayout.h"
#include "platform/ui/View.h"

namespace zv {

class AlertView;
class Window;

class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(AlertView&, int buttonIndex) {}
    virtual void alertViewDidDismissWithButtonIndex(AlertView&, int buttonIndex) {}
};

class AlertView final : public View {
public:
    static constexpr double kPanelWidth = 284;

    // An empty cancel title means no cancel button.
    static std::shared_ptr<AlertView> make(std::string title, std::string message,
                                           std::weak_ptr<AlertViewDelegate> delegate, std::string cancelButtonTitle,
                                           std::vector<std::string> otherButtonTitles = {});

    const std::string& title() const { return title_; }
    const std::string& message() const { return message_; }
    int numberOfButtons() const { return static_cast<int>(buttonTitles_.size()); }
    const std::string& buttonTitleAtIndex(int index) const { return buttonTitles_.at(static_cast<size_t>(index)); }
    int cancelButtonIndex() const { return hasCancel_ ? 0 : -1; }
    bool visible() const { return superview() != nullptr; }
    // The panel's rectangle on the screen (laid out at show()).
    Rect panelFrame() const { return panel_; }

    void show(Window& window);
    // Goes without asking the delegate about a click; tells it of the dismissal.
    void dismissWithClickedButtonIndex(int buttonIndex);

    void drawContent(cairo_t* cr, DrawContext& context) override;
    std::string kind() const override { return "AlertView"; }
    std::string describeContent() const override;

    // Built through make().
    AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
              std::vector<std::string> buttonTitles, bool hasCancel);

private:
    void layOut();
    void buttonTapped(int index);

    std::string title_;
    std::string message_;
    std::weak_ptr<AlertViewDelegate> delegate_;
    std::vector<std::string> buttonTitles_;
    bool hasCancel_;
    Rect panel_;
    double titleTop_ = 0, messageTop_ = 0;
    TextLayout titleLayout_;
    TextLayout messageLayout_;
};

}  // namespace zv
