/*
 * Turns touches, wheel steps and calls from code into a moving bounds origin, which is the content
 * offset; applyOffset() writes it and tells the delegate. A finger first stops running motion in
 * beginTouch(), becomes a drag once past the slop, and on release hands its speed to startGlide().
 * Glides and eased moves share one timer, with stepFrame() asking for the next frame until the
 * motion is done. stopMotion() has to come before an eased move, because stepFrame() serves a
 * glide first.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/animation/ViewAnimation.h"
#include "platform/ui/RubberBand.h"
#include "platform/ui/ViewHost.h"

namespace zv {
namespace {

constexpr double kFrameInterval = 1.0 / 60;

double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }
double lerp(double a, double b, double t) { return a + (b - a) * t; }

}  // namespace

ScrollView::ScrollView(Rect frame) : View(frame) { setClipsToBounds(true); }

ScrollView::~ScrollView() = default;

// Without a host the time is 0, so setContentOffset() and startGlide() check for a host before
// they start a timed motion.
double ScrollView::now() {
    ViewHost* h = host();
    return h ? h->now() : 0;
}

// Content and offset.

Size ScrollView::contentSize() {
    layoutContentIfNeeded();
    return contentSize_;
}

void ScrollView::setContentSize(Size size) {
    if (size == contentSize_) return;
    contentSize_ = size;
    setNeedsDisplay();
}

void ScrollView::setContentInset(EdgeInsets insets) {
    contentInset_ = insets;
    setNeedsDisplay();
}

void ScrollView::setScrollIndicatorInsets(EdgeInsets insets) {
    indicatorInsets_ = insets;
    setNeedsDisplay();
}

void ScrollView::setShowsVerticalScrollIndicator(bool on) {
    showsVertical_ = on;
    setNeedsDisplay();
}

void ScrollView::setShowsHorizontalScrollIndicator(bool on) {
    showsHorizontal_ = on;
    setNeedsDisplay();
}

Point ScrollView::minimumContentOffset() { return {-contentInset_.left, -contentInset_.top}; }

// Never below the minimum, so the range can be clamped to. Content 1000 high with a bottom inset
// of 20 in a 500 high view gives 520; content 300 high gives -200, raised to the minimum, which
// leaves nothing to scroll.
Point ScrollView::maximumContentOffset() {
    Size content = contentSize();
    Rect b = bounds();
    Point min = minimumContentOffset();
    return {std::max(min.x, content.width + contentInset_.right - b.width),
            std::max(min.y, content.height + contentInset_.bottom - b.height)};
}

Point ScrollView::clampOffset(Point offset) {
    Point min = minimumContentOffset();
    // At or before the minimum needs no content size (and so no layout).
    if (offset.x <= min.x && offset.y <= min.y) return min;
    Point max = maximumContentOffset();
    return {std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y)};
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    // Comes before the target and the starting offset are read, because stopping an eased zoom
    // jumps to its end and so changes both scale and offset.
    stopMotion();
    Point target = clampOffset(offset);
    if (animated && host() && target != contentOffset()) {
        startEased({now(), contentOffset(), target, zoomScale_, zoomScale_, false});
        return;
    }
    applyOffset(target);
}

// Does not clamp, since a stretched band and a bounce need offsets past the edges; callers limit
// the offset themselves. An unchanged offset returns early, so the delegate hears only of real
// moves.
void ScrollView::applyOffset(Point offset) {
    Rect b = bounds();
    if (b.x == offset.x && b.y == offset.y) return;
    b.x = offset.x;
    b.y = offset.y;
    setBounds(b);
    didScroll();
    if (auto d = delegate()) d->scrollViewDidScroll(*this);
}

bool ScrollView::canScrollHorizontally() {
    if (!scrollEnabled_) return false;
    // Content that fits can still be dragged when bouncing is on and set to always happen on this
    // axis.
    return maximumContentOffset().x > minimumContentOffset().x || (bounces_ && alwaysBounceHorizontal_);
}

bool ScrollView::canScrollVertically() {
    if (!scrollEnabled_) return false;
    return maximumContentOffset().y > minimumContentOffset().y || (bounces_ && alwaysBounceVertical_);
}

// Takes the scroll offset back out of the local point. Otherwise content moving under the finger
// would count as finger speed in velocity_.
Point ScrollView::visiblePoint(Point window) const {
    Point local = convertFromWindow(window);
    return {local.x - bounds().x, local.y - bounds().y};
}

// Touches.

ScrollView::TrackedTouch* ScrollView::tracked(int id) {
    auto it = std::find_if(touches_.begin(), touches_.end(), [id](const TrackedTouch& t) { return t.id == id; });
    return it == touches_.end() ? nullptr : &*it;
}

// A finger that is merely down is not claimed; it becomes so once it drags, pinches or has caught
// moving content.
bool ScrollView::claimsTouch(int id) const {
    bool known = std::any_of(touches_.begin(), touches_.end(), [id](const TrackedTouch& t) { return t.id == id; });
    return known && (dragging_ || pinching_ || caught_ || spent_);
}

void ScrollView::touchBegan(const Touch& touch) { beginTouch(touch, true); }

void ScrollView::watchTouchBegan(const Touch& touch) { beginTouch(touch, false); }

void ScrollView::beginTouch(const Touch& touch, bool own) {
    // A repeated id or a third finger is ignored, and its later events find no tracked touch.
    if (tracked(touch.id) || touches_.size() >= 2) return;
    if (!touches_.empty()) {
        // A second finger: a pinch, when there is something to zoom; otherwise it goes its own way.
        if (pinching_ || spent_ || !canZoom()) return;
        touches_.push_back({touch.id, touch.location, touch.location, own});
        beginPinch();
        return;
    }
    // A finger on moving content stops it where it is.
    caught_ = glide_.has_value() || (eased_.has_value() && !eased_->zoom);
    // Must follow the line that sets caught_, as this clears both motions. An eased zoom does not
    // count as caught: it is finished here at once.
    stopMotion();
    if (caught_) indicators_.show();
    spent_ = false;
    dragging_ = false;
    touches_.push_back({touch.id, touch.location, touch.location, own});
    velocity_.reset();
    velocity_.add(touch.time, visiblePoint(touch.location));
}

void ScrollView::touchMoved(const Touch& touch) {
    TrackedTouch* t = tracked(touch.id);
    if (!t) return;
    t->last = touch.location;
    if (pinching_) {
        movePinch();
        return;
    }
    if (spent_) return;
    velocity_.add(touch.time, visiblePoint(touch.location));
    if (dragging_) {
        moveDrag(touch);
        return;
    }
    // Measured from where the finger came down, not from its last position, so a slow creep adds
    // up and starts a drag too.
    if (distance(touch.location, t->start) <= kTouchSlop) return;
    if (canScrollHorizontally() || canScrollVertically()) beginDrag(touch);
}

void ScrollView::touchEnded(const Touch& touch) {
    auto it = std::find_if(touches_.begin(), touches_.end(), [&](const TrackedTouch& t) { return t.id == touch.id; });
    if (it == touches_.end()) return;
    // Copied before the erase, which leaves the iterator invalid. The finger goes first so that
    // the handlers below see only those still down.
    bool own = it->own;
    touches_.erase(it);
    if (pinching_) {
        endPinch();
        return;
    }
    // A spent touch ends with neither a glide nor a tap.
    if (spent_) {
        spent_ = false;
        return;
    }
    velocity_.add(touch.time, visiblePoint(touch.location));
    if (dragging_) {
        endDrag(true);
    } else if (caught_) {
        caught_ = false;
        settleAfterCaught();
    } else if (own) {
        // Reached only by a finger that neither dragged nor caught a motion and came through
        // touchBegan(); a watched one gives no tap.
        didTap(touch);
    }
}

// Like a lift, but without speed or tap. A drag or a caught motion must still settle, or content
// past an edge would stay there.
void ScrollView::touchCancelled(const Touch& touch) {
    auto it = std::find_if(touches_.begin(), touches_.end(), [&](const TrackedTouch& t) { return t.id == touch.id; });
    if (it == touches_.end()) return;
    touches_.erase(it);
    if (pinching_) {
        endPinch();
        return;
    }
    spent_ = false;
    if (dragging_) {
        endDrag(false);
    } else if (caught_) {
        caught_ = false;
        settleAfterCaught();
    }
}

void ScrollView::beginDrag(const Touch& touch) {
    dragging_ = true;
    // The anchor is the point where the slop was passed, not where the finger came down, so the
    // content does not jump by the slop.
    dragAnchor_ = touch.location;
    // Starting on a stretched band: continue from where the finger would have put the content.
    Point offset = contentOffset(), min = minimumContentOffset(), max = maximumContentOffset();
    Rect b = bounds();
    // In a 500 high view, content shown about 49.5 above the top edge maps back to a finger offset
    // of 100 above it. Using the shown offset would apply the resistance twice.
    dragAnchorOffset_ = {unRubberBand(offset.x, min.x, max.x, b.width), unRubberBand(offset.y, min.y, max.y, b.height)};
    indicators_.show();
    setNeedsDisplay();
    if (auto d = delegate()) d->scrollViewWillBeginDragging(*this);
}

void ScrollView::moveDrag(const Touch& touch) {
    // Both points through the same (current) offset: the difference is the finger's own move.
    Point anchor = convertFromWindow(dragAnchor_), now = convertFromWindow(touch.location);
    Point offset = contentOffset(), min = minimumContentOffset(), max = maximumContentOffset();
    Rect b = bounds();
    auto follow = [&](double anchorOffset, double moved, double lo, double hi, double dimension) {
        // Content follows the finger, so the offset runs against it: anchored at 200, a finger 30
        // further down wants 170.
        double wanted = anchorOffset - moved;
        return bounces_ ? rubberBand(wanted, lo, hi, dimension) : std::clamp(wanted, lo, hi);
    };
    if (canScrollHorizontally()) offset.x = follow(dragAnchorOffset_.x, now.x - anchor.x, min.x, max.x, b.width);
    if (canScrollVertically()) offset.y = follow(dragAnchorOffset_.y, now.y - anchor.y, min.y, max.y, b.height);
    applyOffset(offset);
}

void ScrollView::endDrag(bool withVelocity) {
    dragging_ = false;
    Point velocity;
    if (withVelocity) {
        // The content moves against the finger's direction of travel over it.
        Point finger = velocity_.velocity();
        velocity = {-finger.x, -finger.y};
    }
    // The glide starts before the delegate is told, so that the flag passed on says whether the
    // content keeps moving.
    startGlide(velocity);
    if (auto d = delegate()) d->scrollViewDidEndDragging(*this, glide_.has_value());
    // Without a glide no later frame ends the scroll, so the indicators start their hold here.
    if (!glide_) finishScrolling();
}

void ScrollView::settleAfterCaught() {
    // No speed, but still needed: content caught past an edge has to spring back.
    startGlide({});
    if (!glide_) finishScrolling();
}

// Motion on the run loop.

void ScrollView::startGlide(Point velocity) {
    Point offset = contentOffset(), min = minimumContentOffset(), max = maximumContentOffset();
    Glides glides{now(), std::nullopt, std::nullopt};
    Point rest = offset;
    auto axis = [&](bool can, double position, double speed, double lo, double hi, std::optional<Glide>& out,
                    double& restAt) {
        // An axis that can't scroll is left alone only inside its range; outside, it still returns
        // to the edge, with the finger's speed dropped.
        if (!can && position >= lo && position <= hi) return;
        Glide glide(position, can ? speed : 0, lo, hi, bounces_, decelerationRate_);
        if (glide.duration() > 0)
            out = glide;
        else
            restAt = glide.finalPosition();
    };
    axis(canScrollHorizontally(), offset.x, velocity.x, min.x, max.x, glides.x, rest.x);
    axis(canScrollVertically(), offset.y, velocity.y, min.y, max.y, glides.y, rest.y);
    // Axes with no motion to play take their resting place now, while gliding ones keep their
    // current offset.
    applyOffset(rest);
    if (!glides.x && !glides.y) return;
    if (!host()) {
        // Off the screen there is no clock: go straight to the end.
        applyOffset({glides.x ? glides.x->finalPosition() : rest.x, glides.y ? glides.y->finalPosition() : rest.y});
        return;
    }
    glide_ = glides;
    indicators_.show();
    scheduleFrame();
}

void ScrollView::startEased(Eased eased) {
    eased_ = eased;
    indicators_.show();
    scheduleFrame();
}

// A glide or eased scroll stays where its last frame put it; only a zoom is carried to its end.
void ScrollView::stopMotion() {
    frameTimer_.cancel();
    glide_.reset();
    if (eased_) {
        Eased eased = *eased_;
        // Cleared before the offset and the delegate are touched, so a callback that stops motion
        // again does not finish the same zoom twice.
        eased_.reset();
        if (eased.zoom) {
            // A zoom is never left past its limits: finish it at once.
            applyZoom(eased.toScale);
            applyOffset(eased.toOffset);
            if (auto d = delegate()) {
                if (auto view = zoomView()) d->scrollViewDidEndZooming(*this, *view, zoomScale_);
            }
        }
    }
}

void ScrollView::scheduleFrame() {
    ViewHost* h = host();
    if (!h) return;
    frameTimer_.start(h->runLoop(), h->now() + kFrameInterval, [this] { stepFrame(); });
}

void ScrollView::stepFrame() {
    // The view can leave its host between two frames.
    if (!host()) {
        stopMotion();
        return;
    }
    double t = now();
    if (glide_) {
        double elapsed = t - glide_->start;
        Point offset = contentOffset();
        // Positions come from the time since the start, not from a count of frames, so a late
        // frame skips ahead and the glide still ends on time.
        if (glide_->x) offset.x = glide_->x->positionAt(elapsed);
        if (glide_->y) offset.y = glide_->y->positionAt(elapsed);
        applyOffset(offset);
        // An axis without a glide counts as finished; one that ends early rests at its final
        // position until the other is done.
        bool done = (!glide_->x || glide_->x->finishedAt(elapsed)) && (!glide_->y || glide_->y->finishedAt(elapsed));
        if (!done) {
            scheduleFrame();
            return;
        }
        // Cleared before the delegate is told, so a motion started from that callback is not wiped
        // out afterwards.
        glide_.reset();
        finishScrolling();
        if (auto d = delegate()) d->scrollViewDidEndDecelerating(*this);
        return;
    }
    if (eased_) {
        double progress = std::clamp((t - eased_->start) / kAnimationDuration, 0.0, 1.0);
        double k = applyCurve(AnimationCurve::EaseOut, progress);
        // Scale first, offset second, so that the eased offset is the one that stands after each
        // frame.
        if (eased_->zoom) applyZoom(lerp(eased_->fromScale, eased_->toScale, k));
        applyOffset(
            {lerp(eased_->fromOffset.x, eased_->toOffset.x, k), lerp(eased_->fromOffset.y, eased_->toOffset.y, k)});
        if (progress < 1) {
            scheduleFrame();
            return;
        }
        Eased eased = *eased_;
        // Ended before the last callbacks, which may start another eased move.
        eased_.reset();
        // Land exactly, whatever the curve's rounding.
        if (eased.zoom) applyZoom(eased.toScale);
        applyOffset(eased.toOffset);
        finishScrolling();
        if (auto d = delegate()) {
            if (!eased.zoom) {
                d->scrollViewDidEndScrollingAnimation(*this);
            } else if (auto view = zoomView()) {
                d->scrollViewDidEndZooming(*this, *view, zoomScale_);
            }
        }
    }
}

void ScrollView::finishScrolling() {
    indicators_.hideFrom(now());
    setNeedsDisplay();
}

// Wheel, indicators, dump.

bool ScrollView::scrollWheel(double points) {
    if (!canScrollVertically()) return false;
    // Before the offset is read, as finishing a zoom can move it.
    stopMotion();
    Point offset = contentOffset();
    // The wheel stops hard at the edges, without a band: from 20 with a minimum of 0, a step of
    // -50 lands on 0. The step still counts as handled there.
    applyOffset(clampOffset({offset.x, offset.y + points}));
    flashScrollIndicators();
    return true;
}

double ScrollView::scrollIndicatorAlphaAt(double time) const { return indicators_.alphaAt(time); }

void ScrollView::flashScrollIndicators() {
    // hideFrom() does nothing unless the bars are shown, so show() has to come first; it also
    // restarts a fade already under way.
    indicators_.show();
    indicators_.hideFrom(now());
    setNeedsDisplay();
}

void ScrollView::drawOverlay(cairo_t* cr, DrawContext& context) {
    ScrollIndicators::Placement p;
    p.visible = bounds();
    p.offset = contentOffset();
    p.minOffset = minimumContentOffset();
    p.maxOffset = maximumContentOffset();
    Size content = contentSize();
    // Insets count as scrollable length: content 1000 high with 20 above and 30 below gives 1050.
    p.scrolled = {content.width + contentInset_.left + contentInset_.right,
                  content.height + contentInset_.top + contentInset_.bottom};
    p.insets = indicatorInsets_;
    // A bar needs a real range; an axis that only bounces gets none.
    p.vertical = showsVertical_ && p.maxOffset.y > p.minOffset.y;
    p.horizontal = showsHorizontal_ && p.maxOffset.x > p.minOffset.x;
    indicators_.draw(cr, context, p);
}

// Reads the stored content size and not contentSize(), so a dump does not set off a layout.
std::string ScrollView::describeContent() const {
    char buf[128];
    Rect b = bounds();
    // + 0.0 turns a -0 left by clamping at the top edge into 0.
    std::snprintf(buf, sizeof buf, "offset=%g,%g content=%gx%g", b.x + 0.0, b.y + 0.0, contentSize_.width,
                  contentSize_.height);
    std::string out = buf;
    if (zoomScale_ != 1) {
        std::snprintf(buf, sizeof buf, " zoom=%g", zoomScale_);
        out += buf;
    }
    return out;
}

}  // namespace zv
