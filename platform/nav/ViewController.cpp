/*
 * Builds a controller's view on demand and links presenter to presented through presented_, which
 * owns, and presenting_, a plain back pointer. Presenting sets both links, loads the view, sends
 * viewWillAppear and hands the view to a slot, whose callback sends viewDidAppear. Dismissing
 * finds the presenter, collects the chain above it and ends each from the top down.
 */
#include "platform/nav/ViewController.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "platform/app/Application.h"
#include "platform/nav/PresentationSlot.h"

namespace zv {

ViewController::~ViewController() {
    // A presentation does not outlive its presenter: its screen leaves with no slide and no callbacks.
    for (auto c = std::move(presented_); c; c = std::move(c->presented_)) {
        c->presenting_ = nullptr;
        if (auto slot = std::move(c->slot_)) slot->discard();
    }
}

std::shared_ptr<View> ViewController::view() {
    if (!view_) {
        loadView();
        // An override of loadView() may set no view; viewDidLoad() can still rely on one.
        if (!view_) view_ = std::make_shared<View>(app_.window().bounds());
        if (view_->name().empty()) view_->setName(className());
        viewDidLoad();
    }
    return view_;
}

void ViewController::loadView() {
    // A plain, clear view that fills the window.
    view_ = std::make_shared<View>(app_.window().bounds());
}

void ViewController::presentModalViewController(std::shared_ptr<ViewController> controller, bool animated) {
    if (!controller) return;
    // navigation_ stays set until the commit after a pop, so a screen just taken off a stack is
    // refused too.
    if (controller->presenting_ || controller.get() == this || controller->navigation_) {
        app().log().log("not presenting " + controller->className() + ": it is on screen already");
        return;
    }
    if (presented_) {
        app().log().log("not presenting " + controller->className() + ": " + className() + " presents " +
                        presented_->className());
        return;
    }
    std::string detail = controller->presentationLogDetail();
    app().log().write("present", controller->className() + (detail.empty() ? "" : " " + detail));
    presented_ = controller;
    controller->presenting_ = this;
    // Keys typed now belong to the screen coming up, not to a field it covers.
    if (View* focused = app().window().firstResponder()) focused->resignFirstResponder();
    auto content = controller->view();
    controller->viewWillAppear(animated);
    controller->slot_ = std::make_shared<PresentationSlot>(app_.window().bounds(), content);
    // Weak, because the controller owns the slot that holds this callback; a strong pointer would
    // form a cycle.
    std::weak_ptr<ViewController> weak = controller;
    controller->slot_->show(app(), animated, [weak, animated] {
        if (auto c = weak.lock()) c->viewDidAppear(animated);
    });
}

void ViewController::dismissModalViewControllerAnimated(bool animated) {
    // What this controller presents comes first; only when it presents nothing is it dismissed
    // itself, through its presenter.
    ViewController* presenter = presented_ ? this : presenting_;
    if (!presenter || !presenter->presented_) return;
    auto keep = presenter->shared_from_this();
    // Everything above goes first, at once; only the top of all slides.
    std::vector<std::shared_ptr<ViewController>> chain;
    for (auto c = presenter->presented_; c; c = c->presented_) chain.push_back(c);
    // If A presents B and B presents C, dismissing from A ends C with the slide, then B without
    // one.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->endPresentation(animated && it == chain.rbegin());
}

void ViewController::endPresentation(bool animated) {
    auto keep = shared_from_this();  // the presenter lets go of it here
    app().log().write("dismiss", className());
    viewWillDisappear(animated);
    if (presenting_) presenting_->presented_.reset();
    presenting_ = nullptr;
    auto slot = std::move(slot_);
    if (!slot) return;
    // The callback keeps the controller alive until the slide has ended.
    slot->hide(app(), animated, [keep, animated] { keep->viewDidDisappear(animated); });
}

std::string ViewController::className() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && plain ? plain : mangled;
    // The demangled name is malloc'd and is ours to free; on failure it is null, which free()
    // accepts.
    std::free(plain);
    auto colon = name.rfind("::");
    // "zv::NavigationController" gives "NavigationController"; a name with no "::" is returned
    // whole.
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace zv
