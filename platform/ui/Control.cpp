/*
 * Follows one touch at a time, from touchBegan() to its end or cancellation, and turns it into the
 * highlight and into events for the targets. The touch's id is kept while tracking, and other
 * touches are ignored until it finishes.
 */
#include "platform/ui/Control.h"

namespace zv {

void Control::addTarget(Action action, std::uint32_t events) { targets_.emplace_back(events, std::move(action)); }

void Control::sendActions(std::uint32_t events) {
    // Copy first: an action may rebuild the screen and drop this control.
    auto targets = targets_;
    // The sender reference must outlive the whole loop, as later actions get it too. lock() gives
    // null, without throwing, for a control no shared_ptr owns.
    auto keep = weak_from_this().lock();
    for (auto& [mask, action] : targets) {
        if (mask & events) action(*this);
    }
}

void Control::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) highlighted_ = false;
    setNeedsDisplay();
}

void Control::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    setNeedsDisplay();
}

std::uint32_t Control::state() const {
    // Disabled wins over highlighted, so the result is one state and never a combination of bits.
    if (!enabled_) return kStateDisabled;
    return highlighted_ ? kStateHighlighted : kStateNormal;
}

bool Control::inside(const Touch& touch) const { return pointInside(convertFromWindow(touch.location)); }

void Control::touchBegan(const Touch& touch) {
    if (!enabled_ || tracking_) return;
    tracking_ = true;
    trackedTouch_ = touch.id;
    setHighlighted(true);
    sendActions(kTouchDown);
}

void Control::touchMoved(const Touch& touch) {
    if (!tracking_ || touch.id != trackedTouch_) return;
    setHighlighted(inside(touch));
}

void Control::touchEnded(const Touch& touch) {
    if (!tracking_ || touch.id != trackedTouch_) return;
    tracking_ = false;
    bool wasInside = inside(touch);
    setHighlighted(false);
    // Comes last, with tracking already over: an action may drop this control, and sendActions()
    // holds it only until it returns.
    sendActions(wasInside ? kTouchUpInside : kTouchUpOutside);
}

// Ends the tracking without telling the targets.
void Control::touchCancelled(const Touch& touch) {
    if (!tracking_ || touch.id != trackedTouch_) return;
    tracking_ = false;
    setHighlighted(false);
}

}  // namespace zv
