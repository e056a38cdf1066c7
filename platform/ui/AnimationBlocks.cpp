/*
 * Keeps a stack of open blocks and a list of closed ones. The setters and viewWillAnimate() touch
 * only the innermost open block and do nothing when none is open. commit() closes that block,
 * gives its timing to the views that changed in it and queues it until takeCommitted() collects
 * it.
 */
#include "platform/ui/AnimationBlocks.h"

#include "platform/ui/View.h"

namespace zv {

void AnimationBlocks::begin(std::string name) {
    AnimationBlock block;
    block.name = std::move(name);
    open_.push_back(std::move(block));
}

void AnimationBlocks::setDuration(double seconds) {
    if (!open_.empty()) open_.back().duration = seconds;
}

void AnimationBlocks::setCurve(AnimationCurve curve) {
    if (!open_.empty()) open_.back().curve = curve;
}

void AnimationBlocks::setTransition(ViewTransition transition, View& view, bool) {
    if (open_.empty()) return;
    open_.back().transition = transition;
    open_.back().transitionView = view.weak_from_this();
}

void AnimationBlocks::commit() {
    if (open_.empty()) return;
    AnimationBlock block = std::move(open_.back());
    open_.pop_back();
    for (auto& weak : block.views) {
        // A view may be gone by now, or have no animation left; one already started keeps the
        // timing it runs with. Timing is written here, at the close, so a setDuration() after the
        // property change still counts.
        if (auto view = weak.lock(); view && view->animation() && !view->animation()->started) {
            auto& animation = view->renderState(Badge<AnimationBlocks>{}).animation;
            animation->duration = block.duration;
            animation->curve = block.curve;
        }
    }
    committed_.push_back(std::move(block));
}

// A view that changes twice is listed twice, which only makes commit() write the same timing
// again.
void AnimationBlocks::viewWillAnimate(View& view) {
    if (!open_.empty()) open_.back().views.push_back(view.weak_from_this());
}

std::vector<AnimationBlock> AnimationBlocks::takeCommitted() {
    std::vector<AnimationBlock> out;
    out.swap(committed_);
    return out;
}

std::string_view curveName(AnimationCurve curve) {
    switch (curve) {
        case AnimationCurve::EaseInOut: return "easeInOut";
        case AnimationCurve::EaseIn: return "easeIn";
        case AnimationCurve::EaseOut: return "easeOut";
        case AnimationCurve::Linear: return "linear";
    }
    return "easeInOut";
}

}  // namespace zv
