#pragma once
// One presented screen's place in the window's presentation layer: it holds the presented
// controller's view and runs its slides, up from the bottom when it comes and down when it goes.
// While it slides away it is empty but still takes touches, as the phone ignores touches while a
// presentation moves; it leaves the layer when the slide ends.
#include <functional>
#include <memory>

#include "platform/nav/AfterTransition.h"
#include "platform/ui/View.h"

namespace zv {

class Application;

class PresentationSlot final : public View {
public:
    static constexpr double kSlideDuration = 0.35;

    PresentationSlot(Rect frame, std::shared_ptr<View> content);

    // Adds the slot on top of the window's presentation layer; `appeared` runs when it is in
    // place (at once when not animated, else when the slide up has ended).
    void show(Application& app, bool animated, std::function<void()> appeared);
    // Takes the content out of the window at once; the slot follows when its slide has ended.
    // `gone` runs then (at once when not animated).
    void hide(Application& app, bool animated, std::function<void()> gone);
    // Leaves at once, with no callback (its presenter is gone).
    void discard();

    std::string kind() const override { return "Presentation"; }

private:
    std::shared_ptr<View> content_;
    AfterTransition slide_;
};

}  // namespace zv
