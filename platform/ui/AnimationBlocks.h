#pragma once
// View animation blocks: property changes between begin() and commit() animate from
// their presented value to the new one, starting when the current action has returned.
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/ViewAnimation.h"

namespace zv {

class View;

enum class ViewTransition { None, CurlUp };

struct AnimationBlock {
    std::string name;
    double duration = 0.2;
    AnimationCurve curve = AnimationCurve::EaseInOut;
    ViewTransition transition = ViewTransition::None;
    std::weak_ptr<View> transitionView;
    std::vector<std::weak_ptr<View>> views;  // views whose properties changed in the block
};

class AnimationBlocks {
public:
    void begin(std::string name = {});
    void setDuration(double seconds);
    void setCurve(AnimationCurve curve);
    void setTransition(ViewTransition transition, View& view, bool cache);
    void commit();

    bool open() const { return !open_.empty(); }
    void viewWillAnimate(View& view);
    // Blocks closed since the last run-loop commit, in the order they closed.
    std::vector<AnimationBlock> takeCommitted();

private:
    std::vector<AnimationBlock> open_;
    std::vector<AnimationBlock> committed_;
};

std::string_view curveName(AnimationCurve curve);

}  // namespace zv
