/*
 * Keeps annotations in drawing order, at most one of them selected, and places them afresh through
 * the camera given to each call. Drawing fills two picture caches, one shared by all pins and one
 * for the open callout. calloutContains needs the second, so a callout can be hit only once
 * drawCallout has run for the current selection.
 */
#include "platform/map/PinLayer.h"

#include <algorithm>
#include <cstdio>

namespace zv {

void PinLayer::add(std::shared_ptr<MapAnnotation> annotation) {
    if (!annotation || std::find(annotations_.begin(), annotations_.end(), annotation) != annotations_.end()) return;
    annotations_.push_back(std::move(annotation));
}

void PinLayer::remove(const std::shared_ptr<MapAnnotation>& annotation) {
    if (annotation && annotation == selected_) deselect();
    std::erase(annotations_, annotation);
}

bool PinLayer::select(const std::shared_ptr<MapAnnotation>& annotation) {
    if (!annotation) return deselect();
    if (annotation == selected_) return false;
    if (std::find(annotations_.begin(), annotations_.end(), annotation) == annotations_.end()) return false;
    selected_ = annotation;
    // Dropping the picture keeps the old callout's size from being used to hit test the new one.
    callout_.reset();
    calloutFor_.clear();
    return true;
}

bool PinLayer::deselect() {
    if (!selected_) return false;
    selected_.reset();
    callout_.reset();
    calloutFor_.clear();
    return true;
}

std::shared_ptr<MapAnnotation> PinLayer::pinAt(Point p, const MapCamera& camera) const {
    Rect area = pinHitArea();
    // Later pins are painted over earlier ones, so the search runs backwards to meet the top one
    // first.
    for (auto it = annotations_.rbegin(); it != annotations_.rend(); ++it) {
        auto tip = camera.viewPointOfPlace((*it)->coordinate());
        if (tip && Rect{tip->x + area.x, tip->y + area.y, area.width, area.height}.contains(p)) return *it;
    }
    return nullptr;
}

std::optional<Point> PinLayer::calloutTip(const MapCamera& camera) const {
    if (!selected_) return std::nullopt;
    auto tip = camera.viewPointOfPlace(selected_->coordinate());
    if (!tip) return std::nullopt;
    return Point{tip->x, tip->y - kPinHeadTop};
}

bool PinLayer::calloutContains(Point p, const MapCamera& camera) const {
    auto at = calloutTip(camera);
    if (!at || !callout_) return false;
    // The anchor is the picture's point that lands on the tip: tip (100, 80) and anchor (60, 40)
    // put the corner at (40, 40).
    return Rect{at->x - callout_->anchor.x, at->y - callout_->anchor.y, callout_->size.width, callout_->size.height}
        .contains(p);
}

void PinLayer::drawPins(cairo_t* cr, const MapCamera& camera, double scale) {
    if (annotations_.empty()) return;
    if (!pin_.surface || pin_.scale != scale) pin_ = pinPicture(scale);
    for (const auto& annotation : annotations_) {
        if (auto tip = camera.viewPointOfPlace(annotation->coordinate())) paintPicture(cr, pin_, *tip);
    }
}

void PinLayer::drawCallout(cairo_t* cr, const MapCamera& camera, double scale, double maxCalloutWidth) {
    auto at = calloutTip(camera);
    if (!at) return;
    std::string title = selected_->title().value_or(""), subtitle = selected_->subtitle().value_or("");
    char sizes[64];
    std::snprintf(sizes, sizeof sizes, "\n%.3f\n%.1f", scale, maxCalloutWidth);
    // Panning leaves the key alone and reuses the picture; a scale going from 1 to 2 turns 1.000
    // into 2.000 and makes a new one.
    std::string key = title + '\n' + subtitle + sizes;
    if (key != calloutFor_) {
        callout_ = calloutPicture(title, subtitle, maxCalloutWidth, scale);
        calloutFor_ = key;
    }
    if (callout_) paintPicture(cr, *callout_, *at);
}

}  // namespace zv
