/*
 * Keeps a stack of screens and puts the last one's view into a container view. A push, a pop or a
 * replaced stack changes stack_ first and then calls showTop(), which compares the new top's view
 * with shown_, sends the will-callbacks, swaps the views and leaves the did-callbacks to slide_
 * when animated. Until the container is loaded showTop() does nothing, and loadView() then shows
 * whatever the stack holds. Controllers that leave wait in retired_ with navigation_ still set
 * until the commit.
 */
#include "platform/nav/NavigationController.h"

#include <algorithm>

#include "platform/app/Application.h"

namespace zv {
namespace {
constexpr double kBarHeight = 44;
constexpr double kPushDuration = 0.35;

// The stack's view. Its dump says how many screens the stack holds, so a long run can show that
// the stack stays bounded.
class StackView final : public View {
public:
    StackView(Rect frame, std::weak_ptr<ViewController> controller) : View(frame), controller_(std::move(controller)) {}
    std::string describeContent() const override {
        // The cast holds because loadView(), the one place that makes a StackView, passes its own
        // controller.
        auto controller = std::static_pointer_cast<NavigationController>(controller_.lock());
        return controller ? "stack=" + std::to_string(controller->viewControllers().size()) : std::string();
    }

private:
    std::weak_ptr<ViewController> controller_;
};
}  // namespace

NavigationController::NavigationController(Application& app, std::shared_ptr<ViewController> root)
    : ViewController(app) {
    bar_ = std::make_shared<NavigationBar>(Rect{0, 0, app.window().bounds().width, kBarHeight});
    if (root) {
        root->navigation_ = this;
        stack_.push_back(std::move(root));
    }
}

NavigationController::~NavigationController() {
    // navigation_ is a plain pointer and a screen may have other owners, so it must not outlive
    // this object.
    for (auto& c : stack_) c->navigation_ = nullptr;
    for (auto& c : retired_) c->navigation_ = nullptr;
}

void NavigationController::loadView() {
    auto v = std::make_shared<StackView>(app().window().bounds(), weak_from_this());
    v->setBackgroundColor(Color::black());
    v->setName("navigation");
    setView(v);
    // Needs setView() first: showTop() returns early while no view is loaded.
    showTop(false, true);
}

NavigationBar& NavigationController::navigationBar() { return *bar_; }

void NavigationController::setNavigationBarHidden(bool hidden) {
    barHidden_ = hidden;
    if (isViewLoaded()) layoutTop();
}

void NavigationController::layoutTop() {
    auto container = view();
    double top = barHidden_ ? 0 : kBarHeight;
    Rect area = container->bounds();
    // With the bar shown in a 480-high container, the screen starts at 44 and is 436 high; hidden,
    // it gets all 480.
    if (shown_) shown_->setFrame({0, top, area.width, area.height - top});
    bar_->removeFromSuperview();
    if (!barHidden_) container->addSubview(bar_);
}

void NavigationController::showTop(bool animated, bool forward) {
    if (!isViewLoaded()) return;  // shown when the view loads
    auto container = view();
    auto* top = topViewController();
    auto next = top ? top->view() : nullptr;
    // Same view on top, as when a replaced stack keeps its last screen: no callbacks and no slide.
    if (next == shown_) return;
    slide_.finishNow();  // an earlier slide hands over its did-callbacks first
    auto leaving = shownController_.lock();
    if (leaving) leaving->viewWillDisappear(animated);
    if (top) top->viewWillAppear(animated);
    if (shown_) shown_->removeFromSuperview();
    shown_ = next;
    shownController_ = top ? top->weak_from_this() : std::weak_ptr<ViewController>();
    if (shown_) container->addSubview(shown_);
    layoutTop();
    // The callback owns both controllers, so a popped screen lives until its viewDidDisappear even
    // if nobody else keeps it.
    std::shared_ptr<ViewController> appearing = top ? top->shared_from_this() : nullptr;
    auto didChange = [leaving, appearing, animated] {
        if (leaving) leaving->viewDidDisappear(animated);
        if (appearing) appearing->viewDidAppear(animated);
    };
    if (!animated) {
        didChange();
        return;
    }
    Transition slide;
    slide.type = TransitionType::Push;
    slide.subtype = forward ? TransitionSubtype::FromRight : TransitionSubtype::FromLeft;
    slide.duration = kPushDuration;
    slide.logged = false;
    container->layer().addAnimation(slide, "navigation");
    // Waits on the container because the slide was added to its layer, not to the screen's.
    slide_.start(app(), container, std::move(didChange));
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller, bool animated) {
    if (!controller) return;
    app().log().write("push", controller->className() + (animated ? " animated" : " plain"));
    controller->navigation_ = this;
    stack_.push_back(std::move(controller));
    showTop(animated, true);
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
    // The last remaining screen cannot be popped; the caller gets null.
    if (stack_.size() <= 1) return nullptr;
    auto popped = stack_.back();
    app().log().write("pop", popped->className());
    stack_.pop_back();
    showTop(animated, false);
    retire({popped});
    return popped;
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers) {
    std::vector<std::shared_ptr<ViewController>> leaving;
    for (auto& c : stack_) {
        // Going from A, B, C to A, D retires B and C, while A stays attached.
        if (std::find(controllers.begin(), controllers.end(), c) == controllers.end()) leaving.push_back(c);
    }
    stack_ = std::move(controllers);
    for (auto& c : stack_) c->navigation_ = this;
    showTop(false, true);
    retire(std::move(leaving));
}

void NavigationController::retire(std::vector<std::shared_ptr<ViewController>> leaving) {
    if (leaving.empty()) return;
    // One commit callback serves the whole batch: a second pop before the commit only adds to the
    // list.
    bool first = retired_.empty();
    for (auto& c : leaving) retired_.push_back(std::move(c));
    if (!first) return;  // already waiting for this commit
    std::weak_ptr<ViewController> self = weak_from_this();
    app().whenCommitted([self] {
        if (auto nav = std::static_pointer_cast<NavigationController>(self.lock())) nav->releaseRetired();
    });
}

void NavigationController::releaseRetired() {
    auto retired = std::move(retired_);
    // A moved-from vector has no promised content; it must be empty for the next retire() to ask
    // for a commit again.
    retired_.clear();
    for (auto& c : retired) {
        // One that came back onto the stack in the meantime stays attached.
        if (std::find(stack_.begin(), stack_.end(), c) == stack_.end()) c->navigation_ = nullptr;
    }
}

}  // namespace zv
