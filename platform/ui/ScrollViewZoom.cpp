/*
 * Scales the zoom view and shifts the content offset with it, so that a chosen content point keeps
 * its place on screen. A pinch stores that point in unzoomed units at its start, works out scale
 * and offset afresh from it on every move, and at the end eases both back inside the limits.
 * Setting the scale from code uses the same arithmetic with the view's centre as the point.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/RubberBand.h"

// The zooming half of the scroll view: the zoom view, the limits, pinching and settling back.
namespace zv {
namespace {

double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }
Point middle(Point a, Point b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

}  // namespace

std::shared_ptr<View> ScrollView::viewForZooming() {
    auto d = delegate();
    return d ? d->viewForZooming(*this) : nullptr;
}

std::shared_ptr<View> ScrollView::zoomView() {
    auto view = viewForZooming();
    return view && view->superview() == this ? view : nullptr;
}

bool ScrollView::canZoom() { return maximumZoom_ > minimumZoom_ && zoomView(); }

// Zero and negative values are ignored, as the zoom scale is a divisor when anchors are worked
// out. The current scale stays as it is until the next zoom.
void ScrollView::setMinimumZoomScale(double scale) {
    if (scale > 0) minimumZoom_ = scale;
}

void ScrollView::setMaximumZoomScale(double scale) {
    if (scale > 0) maximumZoom_ = scale;
}

void ScrollView::applyZoom(double scale) {
    auto view = zoomView();
    if (!view) return;
    Rect vb = view->bounds();
    Transform t = Transform::scaling(scale, scale);
    // The transform is compared too, so a zoom view that does not carry it yet is still set up
    // when the number is unchanged.
    if (scale == zoomScale_ && view->transform() == t) return;
    zoomScale_ = scale;
    // Scaled about its top-left corner, which stays at the content origin.
    view->setTransform(t);
    view->setCenter({vb.width * scale / 2, vb.height * scale / 2});
    setContentSize({vb.width * scale, vb.height * scale});
    if (auto d = delegate()) d->scrollViewDidZoom(*this);
}

void ScrollView::setZoomScale(double scale, bool animated) {
    auto view = zoomView();
    if (!view || pinching_) return;
    scale = std::clamp(scale, minimumZoom_, std::max(minimumZoom_, maximumZoom_));
    stopMotion();
    Rect b = bounds();
    Point middle{b.width / 2, b.height / 2};
    Point offset = contentOffset();
    // With offset 100, a view 200 wide and scale 1 the anchor is 200; at scale 2 the target is 200
    // * 2 - 100 = 300.
    Point anchor{(offset.x + middle.x) / zoomScale_, (offset.y + middle.y) / zoomScale_};
    Point target = clampOffsetForScale({anchor.x * scale - middle.x, anchor.y * scale - middle.y}, scale);
    if (animated && host()) {
        startEased({now(), offset, target, zoomScale_, scale, true});
        return;
    }
    applyZoom(scale);
    applyOffset(target);
}

double ScrollView::bandedScale(double scale) const {
    double top = std::max(minimumZoom_, maximumZoom_);
    if (!bouncesZoom_) return std::clamp(scale, minimumZoom_, top);
    // Past a limit the pinch meets resistance: at most half as far again.
    if (scale > top) return rubberBand(scale, minimumZoom_, top, top / 2);
    if (scale < minimumZoom_) return rubberBand(scale, minimumZoom_, top, minimumZoom_ / 2);
    return scale;
}

void ScrollView::beginPinch() {
    dragging_ = false;
    caught_ = false;
    stopMotion();
    pinching_ = true;
    Point a = visiblePoint(touches_[0].last), b = visiblePoint(touches_[1].last);
    // movePinch() divides by this distance, so two fingers on one spot must not make it zero.
    pinchStartDistance_ = std::max(1.0, distance(a, b));
    pinchStartScale_ = zoomScale_;
    pinchMiddle_ = middle(a, b);
    Point offset = contentOffset();
    pinchAnchor_ = {(offset.x + pinchMiddle_.x) / zoomScale_, (offset.y + pinchMiddle_.y) / zoomScale_};
    indicators_.show();
    setNeedsDisplay();
    if (auto d = delegate()) {
        if (auto view = zoomView()) d->scrollViewWillBeginZooming(*this, *view);
    }
}

void ScrollView::movePinch() {
    Point a = visiblePoint(touches_[0].last), b = visiblePoint(touches_[1].last);
    // Measured from the start of the pinch, so resistance does not pile up from move to move: 100
    // points apart at scale 1, now 150, asks for 1.5.
    double scale = bandedScale(pinchStartScale_ * distance(a, b) / pinchStartDistance_);
    pinchMiddle_ = middle(a, b);
    applyZoom(scale);
    // The content point that was under the fingers stays under their midpoint.
    Point offset{pinchAnchor_.x * scale - pinchMiddle_.x, pinchAnchor_.y * scale - pinchMiddle_.y};
    applyOffset(bounces_ ? offset : clampOffset(offset));
}

void ScrollView::endPinch() {
    pinching_ = false;
    spent_ = !touches_.empty();
    double scale = std::clamp(zoomScale_, minimumZoom_, std::max(minimumZoom_, maximumZoom_));
    Point target =
        clampOffsetForScale({pinchAnchor_.x * scale - pinchMiddle_.x, pinchAnchor_.y * scale - pinchMiddle_.y}, scale);
    // With nothing to settle the end is reported at once; otherwise that is left to the eased
    // change below.
    if (scale == zoomScale_ && target == contentOffset()) {
        if (auto d = delegate()) {
            if (auto view = zoomView()) d->scrollViewDidEndZooming(*this, *view, zoomScale_);
        }
        finishScrolling();
        return;
    }
    startEased({now(), contentOffset(), target, zoomScale_, scale, true});
}

Point ScrollView::clampOffsetForScale(Point offset, double scale) {
    auto view = zoomView();
    if (!view) return clampOffset(offset);
    Rect vb = view->bounds();
    Rect b = bounds();
    Point min = minimumContentOffset();
    // The content size still belongs to the current scale, so the range comes from the zoom view's
    // own size. Content smaller than the view rests at the minimum: 200 points in 300 without
    // insets gives max(0, -100) = 0.
    Point max{std::max(min.x, vb.width * scale + contentInset_.right - b.width),
              std::max(min.y, vb.height * scale + contentInset_.bottom - b.height)};
    return {std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y)};
}

}  // namespace zv
