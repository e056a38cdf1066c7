/*
 * Turns one mouse button's press, moves and release into finger events, with a second, mirrored
 * finger while the modifier is held. Each call returns its events in the order they are to be
 * delivered. The mirror is down only while the main finger is, and release clears both.
 */
#include "platform/hosts/MouseFingers.h"

#include <cmath>

namespace zv {

using Phase = FingerEvent::Phase;

// A press while already down gives no events and keeps the first anchor.
std::vector<FingerEvent> MouseFingers::press(Point p, bool mirror) {
    std::vector<FingerEvent> out;
    if (down_) return out;
    down_ = true;
    anchor_ = last_ = p;
    out.push_back({Phase::Down, kFinger, p});
    follow(p, mirror, out);
    return out;
}

std::vector<FingerEvent> MouseFingers::move(Point p, bool mirror) {
    std::vector<FingerEvent> out;
    if (!down_) return out;
    // The mirror lifts first when the modifier is let go, where it last was.
    if (mirrored_ && !mirror) {
        mirrored_ = false;
        out.push_back({Phase::Up, kMirrorFinger, mirrorOf(last_)});
    }
    last_ = p;
    out.push_back({Phase::Move, kFinger, p});
    follow(p, mirror, out);
    return out;
}

std::vector<FingerEvent> MouseFingers::release(Point p) {
    std::vector<FingerEvent> out;
    if (!down_) return out;
    // The mirror lifts first, so it never outlasts the main finger.
    if (mirrored_) out.push_back({Phase::Up, kMirrorFinger, mirrorOf(p)});
    out.push_back({Phase::Up, kFinger, p});
    down_ = mirrored_ = false;
    return out;
}

// Moves the mirror if it is down; otherwise puts it down once twice the distance from the press
// point reaches the starting span.
void MouseFingers::follow(Point p, bool mirror, std::vector<FingerEvent>& out) {
    if (!mirror) return;
    if (mirrored_) {
        out.push_back({Phase::Move, kMirrorFinger, mirrorOf(p)});
    } else if (2 * std::hypot(p.x - anchor_.x, p.y - anchor_.y) >= kMirrorStartSpan) {
        mirrored_ = true;
        out.push_back({Phase::Down, kMirrorFinger, mirrorOf(p)});
    }
}

std::vector<Point> MouseFingers::fingers() const {
    if (!down_) return {};
    if (!mirrored_) return {last_};
    return {last_, mirrorOf(last_)};
}

}  // namespace zv
