#pragma once
// The one full-screen root view; the platform hosts its tree.
//
// Its subviews are three layers, bottom to top: the app's content (the navigation view; every
// addSubview() lands here, below the other two), presented screens, and alerts. Hit testing runs
// from the top, so a presented screen covers the content and an alert's dimming takes every touch.
// The window also keeps the keyboard focus (the view that is first responder, if any) and routes
// the fingers' touches to its views (TouchRouter).
#include "platform/core/Badge.h"
#include "platform/ui/TouchRouter.h"
#include "platform/ui/View.h"

namespace zv {

class Window final : public View {
public:
    explicit Window(Rect frame);

    Window* window() override { return this; }
    ViewHost* viewHost() const { return host_; }
    void setViewHost(ViewHost* host) { host_ = host; }

    void makeKeyAndVisible();
    bool visible() const { return visible_; }
    std::string kind() const override { return "Window"; }

    // Content goes below the presentation and alert layers.
    void addSubview(std::shared_ptr<View> child) override;
    // Full-screen layers that take no touch themselves, only through their subviews.
    View& presentationLayer() { return *presentations_; }
    View& alertLayer() { return *alerts_; }
    bool alertShowing() const;

    // The focused view, or nullptr.
    View* firstResponder() const { return firstResponder_.lock().get(); }
    // Where keys go now: the focused view's text input, unless an alert covers it.
    TextInputClient* keyboardTarget() const;
    void focusChanged(Badge<View>, View* responder);
    // Before `root` leaves its superview: a focused view in its subtree resigns without being asked.
    void subtreeWillLeave(Badge<View>, View& root);

    TouchRouter& touches() { return touches_; }

private:
    ViewHost* host_ = nullptr;
    bool visible_ = false;
    std::shared_ptr<View> presentations_;
    std::shared_ptr<View> alerts_;
    std::weak_ptr<View> firstResponder_;
    TouchRouter touches_{*this};
};

}  // namespace zv
