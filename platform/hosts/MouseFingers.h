#pragma once
// The mouse as fingers, as phone simulators give them: the left button is one finger, and holding
// Alt or Ctrl adds a second finger mirrored about the point where the drag began, for pinches.
// Pure bookkeeping: the window host feeds it mouse events and hands what comes out to the app.
#include <vector>

#include "platform/core/Geometry.h"

namespace zv {

struct FingerEvent {
    enum class Phase { Down, Move, Up };
    Phase phase;
    int id;
    Point location;
    friend bool operator==(const FingerEvent&, const FingerEvent&) = default;
};

class MouseFingers {
public:
    static constexpr int kFinger = 0;
    static constexpr int kMirrorFinger = 1;
    // The mirrored finger goes down once the two are this many points apart, never on top of the first
    // (a pinch measured from no span at all has no scale).
    static constexpr double kMirrorStartSpan = 20;

    // `mirror`: the modifier for the second finger is held. Presses and moves while up, and releases
    // while down, do nothing.
    std::vector<FingerEvent> press(Point p, bool mirror);
    std::vector<FingerEvent> move(Point p, bool mirror);
    std::vector<FingerEvent> release(Point p);

    bool down() const { return down_; }
    bool mirrored() const { return mirrored_; }
    // Where the mirrored finger is (or would be) for the mouse at `p`.
    Point mirrorOf(Point p) const { return {2 * anchor_.x - p.x, 2 * anchor_.y - p.y}; }
    // The fingers on the screen now: none, the mouse, or the mouse and its mirror.
    std::vector<Point> fingers() const;

private:
    void follow(Point p, bool mirror, std::vector<FingerEvent>& out);

    bool down_ = false;
    bool mirrored_ = false;
    Point anchor_;
    Point last_;
};

}  // namespace zv
