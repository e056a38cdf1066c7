/*
 * Implements the view tree with its geometry, hit-testing, keyboard focus and the recording of
 * animated changes. The geometry and alpha setters share one order: return if nothing changes,
 * call willChangeAnimatable() while the old value is still in place, store the new one, then ask
 * the host for a redraw. A parent owns its children through shared pointers, while superview_ is a
 * plain pointer back, through which window() and host() are found.
 */
#include "platform/ui/View.h"

#include <algorithm>

#include "platform/ui/ViewHost.h"
#include "platform/ui/Window.h"

namespace zv {

// A transition still waiting under the same key is dropped, and the new one goes to the end of the
// list.
void Layer::addAnimation(const Transition& transition, std::string key) {
    auto& pending = view_.render_.pending;
    std::erase_if(pending, [&](const auto& entry) { return entry.first == key; });
    pending.emplace_back(std::move(key), transition);
    view_.setNeedsDisplay();
}

View::View(Rect frame) { setFrame(frame); }

View::~View() {
    // Others may still own a child, and its plain pointer back must not outlive this view.
    for (auto& child : children_) child->superview_ = nullptr;
}

Rect View::frame() const {
    // The bounds origin plays no part. Bounds of 100 by 40 centred on (50, 20) and scaled by 2
    // give a frame at (-50, -20) of 200 by 80.
    Rect local{-bounds_.width / 2, -bounds_.height / 2, bounds_.width, bounds_.height};
    Rect r = transform_.applyToRect(local);
    return {r.x + center_.x, r.y + center_.y, r.width, r.height};
}

// The size goes straight into the bounds; the bounds origin and the transform stay as they are.
void View::setFrame(const Rect& frame) {
    if (frame.center() == center_ && frame.width == bounds_.width && frame.height == bounds_.height) return;
    willChangeAnimatable(kAnimateCenter | kAnimateBounds);
    center_ = frame.center();
    bounds_.width = frame.width;
    bounds_.height = frame.height;
    setNeedsDisplay();
}

void View::setBounds(const Rect& bounds) {
    if (bounds == bounds_) return;
    willChangeAnimatable(kAnimateBounds);
    bounds_ = bounds;
    setNeedsDisplay();
}

void View::setCenter(Point center) {
    if (center == center_) return;
    willChangeAnimatable(kAnimateCenter);
    center_ = center;
    setNeedsDisplay();
}

void View::setTransform(const Transform& transform) {
    if (transform == transform_) return;
    willChangeAnimatable(kAnimateTransform);
    transform_ = transform;
    setNeedsDisplay();
}

void View::setAlpha(double alpha) {
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha == alpha_) return;
    willChangeAnimatable(kAnimateAlpha);
    alpha_ = alpha;
    setNeedsDisplay();
}

void View::setHidden(bool hidden) {
    hidden_ = hidden;
    setNeedsDisplay();
}

void View::setBackgroundColor(Color color) {
    background_ = std::move(color);
    setNeedsDisplay();
}

void View::setClipsToBounds(bool clips) {
    clips_ = clips;
    setNeedsDisplay();
}

std::string View::logName() const { return name_.empty() ? kind() : name_; }

void View::addSubview(std::shared_ptr<View> child) { insertSubview(std::move(child), children_.size()); }

void View::insertSubview(std::shared_ptr<View> child, size_t index) {
    // Putting a view into itself or into one of its own descendants would make a cycle, and the
    // walks up the tree would never end.
    if (!child || child.get() == this || isDescendantOf(*child)) return;
    auto keep = child;  // it may be moving from another parent
    child->removeFromSuperview();
    child->superview_ = this;
    // The index counts the subviews after the child has been taken out: moving the first of three
    // to index 2 in the same parent makes it the last.
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(std::min(index, children_.size())), child);
    setNeedsDisplay();
    if (window()) child->movedToWindow();
}

void View::removeFromSuperview() {
    View* parent = superview_;
    if (!parent) return;
    // The window must hear of it while superview_ is still set, since window() is found through
    // that link.
    if (Window* w = window()) w->subtreeWillLeave({}, *this);
    bool wasInWindow = window() != nullptr;
    parent->setNeedsDisplay();
    superview_ = nullptr;
    // Transitions that have not started are dropped, so they cannot start later if the view joins
    // a tree again.
    render_.pending.clear();
    auto& siblings = parent->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == this; });
    if (it != siblings.end()) {
        auto keep = *it;  // this view may be owned by its parent alone
        siblings.erase(it);
        if (wasInWindow) movedToWindow();
    }
}

bool View::isDescendantOf(const View& ancestor) const {
    for (const View* v = this; v; v = v->superview_) {
        if (v == &ancestor) return true;
    }
    return false;
}

void View::movedToWindow() {
    didMoveToWindow();
    auto children = children_;  // a hook may change the tree
    for (auto& child : children) child->movedToWindow();
}

Window* View::window() { return superview_ ? superview_->window() : nullptr; }

ViewHost* View::host() {
    Window* w = window();
    return w ? w->viewHost() : nullptr;
}

// Undoes the placement in reverse: centre, transform, then bounds. With no transform, a 200 by 200
// view centred on (100, 100) and scrolled to bounds origin (0, 100) maps (10, 20) to (10, 120).
Point View::convertFromSuperview(Point p) const {
    Transform inverse = transform_.inverted();
    Point q = inverse.apply({p.x - center_.x, p.y - center_.y});
    return {q.x + bounds_.x + bounds_.width / 2, q.y + bounds_.y + bounds_.height / 2};
}

// The recursion climbs to the root first, then converts down one level at a time as it returns.
Point View::convertFromWindow(Point p) const {
    if (!superview_) return p;
    return convertFromSuperview(superview_->convertFromWindow(p));
}

bool View::animatingInBlock(double now) const {
    // A recorded animation that has not started yet starts at this iteration's commit.
    if (render_.animation && !render_.animation->finishedAt(now)) return true;
    return render_.running && render_.running->transition().fromAnimationBlock && !render_.running->finishedAt(now);
}

Rect View::convertToWindow(const Rect& r) const {
    Rect out = r;
    for (const View* v = this; v->superview_; v = v->superview_) {
        // Bounds to the superview: about the bounds centre, through the transform, to the centre.
        Rect local{out.x - v->bounds_.x - v->bounds_.width / 2, out.y - v->bounds_.y - v->bounds_.height / 2, out.width,
                   out.height};
        out = v->transform_.applyToRect(local);
        out.x += v->center_.x;
        out.y += v->center_.y;
    }
    return out;
}

View* View::hitTest(Point p) {
    if (hidden_ || !interaction_ || alpha_ < 0.01) return nullptr;
    // As on the phones, views stop taking touches while a block animates them.
    if (render_.animation || render_.running) {
        if (ViewHost* h = host(); h && animatingInBlock(h->now())) return nullptr;
    }
    Point local = convertFromSuperview(p);
    if (!pointInside(local)) return nullptr;
    // Later subviews draw over earlier ones, so they are asked first. A point outside this view's
    // bounds never gets here, even where a subview sticks out.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        if (View* hit = (*it)->hitTest(local)) return hit;
    }
    return this;
}

bool View::becomeFirstResponder() {
    Window* w = window();
    if (!w) return false;
    if (firstResponder_) return true;
    if (!canBecomeFirstResponder()) return false;
    if (View* current = w->firstResponder(); current && !current->resignFirstResponder()) return false;
    // The resigning view's callback may have moved this one out of the window.
    if (window() != w || w->firstResponder()) return false;
    // The flag is set before the callback, so isFirstResponder() is already true inside
    // didBecomeFirstResponder().
    firstResponder_ = true;
    w->focusChanged({}, this);
    didBecomeFirstResponder();
    return true;
}

bool View::resignFirstResponder() {
    if (!firstResponder_) return true;
    if (!canResignFirstResponder()) return false;
    if (Window* w = window()) w->focusChanged({}, nullptr);
    clearFocus();
    return true;
}

void View::loseFocus(Badge<Window>) { clearFocus(); }

void View::clearFocus() {
    // This check lets the resign callback run once per loss of focus, whichever of the two paths
    // gets here first.
    if (!firstResponder_) return;
    firstResponder_ = false;
    didResignFirstResponder();
}

void View::setNeedsDisplay() {
    if (ViewHost* h = host()) h->viewNeedsDisplay(*this);
}

PresentedState View::presentedState(double now) const {
    PresentedState model = modelState();
    return render_.animation ? render_.animation->at(now, model) : model;
}

// Must run before the property is stored, as the recording's starting values are read from the
// model or the running animation. Outside an open animation block it does nothing.
void View::willChangeAnimatable(std::uint8_t property) {
    ViewHost* h = host();
    if (!h || !h->animationBlockOpen()) return;
    // Changes in one block share a recording: setFrame() then setAlpha() keep the values from
    // before both. An animation already started is replaced by one that begins at what is on
    // screen now, so the view does not jump.
    if (!render_.animation || render_.animation->started) {
        ViewAnimation recording;
        recording.from = presentedState(h->now());
        render_.animation = recording;
        h->viewWillAnimate(*this);
    }
    render_.animation->properties |= property;
}

}  // namespace zv
