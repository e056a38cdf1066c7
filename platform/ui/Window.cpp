/*
 * Keeps two layers of its own, presentations and alerts, above the app's content, and tracks which
 * view has the keyboard focus. The constructor puts the layers in place and addSubview() slots
 * content in beneath them. The focus is a weak reference, so it keeps no view alive. A showing
 * alert holds back the keys without clearing the focus, so they return once it is gone or hidden.
 */
#include "platform/ui/Window.h"

#include <algorithm>

#include "platform/core/EventLog.h"
#include "platform/ui/ViewHost.h"

namespace zv {
namespace {

// A full-screen layer of the window: it draws nothing and passes through every touch that none of
// its subviews takes.
class WindowLayer final : public View {
public:
    using View::View;
    View* hitTest(Point p) override {
        View* hit = View::hitTest(p);
        return hit == this ? nullptr : hit;
    }
    std::string kind() const override { return "WindowLayer"; }
};

std::shared_ptr<View> makeLayer(const Rect& frame, const char* name) {
    auto layer = std::make_shared<WindowLayer>(Rect{0, 0, frame.width, frame.height});
    layer->setName(name);
    return layer;
}

}  // namespace

Window::Window(Rect frame)
    : View(frame), presentations_(makeLayer(frame, "presentations")), alerts_(makeLayer(frame, "alerts")) {
    // The base version is called by name, because the window's own addSubview() returns early for
    // these two views.
    View::addSubview(presentations_);
    View::addSubview(alerts_);
}

void Window::makeKeyAndVisible() {
    visible_ = true;
    setNeedsDisplay();
}

void Window::addSubview(std::shared_ptr<View> child) {
    if (child == presentations_ || child == alerts_) return;
    const auto& children = subviews();
    auto below = std::find(children.begin(), children.end(), presentations_);
    // With content A and B the layers start at index 2, so a new view goes in at 2; adding A again
    // uses 1, the top of the content once A is taken out.
    size_t index = static_cast<size_t>(below - children.begin());
    // A view already among the content moves to the top of the content.
    if (child && child->superview() == this) --index;
    insertSubview(std::move(child), index);
}

bool Window::alertShowing() const {
    const auto& alerts = alerts_->subviews();
    return std::any_of(alerts.begin(), alerts.end(), [](const auto& a) { return !a->hidden(); });
}

TextInputClient* Window::keyboardTarget() const {
    View* focused = firstResponder();
    if (!focused || alertShowing()) return nullptr;
    return focused->textInputClient();
}

void Window::focusChanged(Badge<View>, View* responder) {
    // Read before the overwrite, as the unfocus entry needs its name.
    View* old = firstResponder();
    firstResponder_ = responder ? responder->weak_from_this() : std::weak_ptr<View>();
    if (!host_) return;
    if (responder)
        host_->log().write("focus", responder->logName());
    else if (old)
        host_->log().write("unfocus", old->logName());
}

void Window::subtreeWillLeave(Badge<View>, View& root) {
    View* focused = firstResponder();
    if (!focused || !focused->isDescendantOf(root)) return;
    // Cleared before loseFocus(), so firstResponder() already answers null while the view gives up
    // the focus.
    firstResponder_.reset();
    if (host_) host_->log().write("unfocus", focused->logName());
    focused->loseFocus({});
}

}  // namespace zv
