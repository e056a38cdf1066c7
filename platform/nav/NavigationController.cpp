#include "platform/nav/NavigationController.h"

#include "platform/app/Application.h"

namespace zv {
namespace {
constexpr double kBarHeight = 44;
constexpr double kPushDuration = 0.35;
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
    for (auto& c : stack_) c->navigation_ = nullptr;
}

void NavigationController::loadView() {
    auto v = std::make_shared<View>(app().window().bounds());
    v->setBackgroundColor(Color::black());
    v->setName("navigation");
    setView(v);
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
    if (shown_) shown_->setFrame({0, top, area.width, area.height - top});
    bar_->removeFromSuperview();
    if (!barHidden_) container->addSubview(bar_);
}

void NavigationController::showTop(bool animated, bool forward) {
    if (!isViewLoaded()) return;  // shown when the view loads
    auto container = view();
    auto* top = topViewController();
    auto next = top ? top->view() : nullptr;
    if (next == shown_) return;
    if (shown_) shown_->removeFromSuperview();
    shown_ = next;
    if (top) top->viewWillAppear(animated);
    if (shown_) container->addSubview(shown_);
    layoutTop();
    if (animated) {
        Transition slide;
        slide.type = TransitionType::Push;
        slide.subtype = forward ? TransitionSubtype::FromRight : TransitionSubtype::FromLeft;
        slide.duration = kPushDuration;
        slide.logged = false;
        container->layer().addAnimation(slide, "navigation");
    }
    if (top) top->viewDidAppear(animated);
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller, bool animated) {
    if (!controller) return;
    app().log().write("push", controller->className() + (animated ? " animated" : " plain"));
    if (auto* old = topViewController()) old->viewWillDisappear(animated);
    controller->navigation_ = this;
    stack_.push_back(std::move(controller));
    showTop(animated, true);
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
    if (stack_.size() <= 1) return nullptr;
    auto popped = stack_.back();
    app().log().write("pop", popped->className());
    popped->viewWillDisappear(animated);
    stack_.pop_back();
    showTop(animated, false);
    popped->navigation_ = nullptr;
    return popped;
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers) {
    for (auto& c : stack_) c->navigation_ = nullptr;
    stack_ = std::move(controllers);
    for (auto& c : stack_) c->navigation_ = this;
    showTop(false, true);
}

}  // namespace zv
