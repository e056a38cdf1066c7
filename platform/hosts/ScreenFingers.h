#pragma once
// A touch screen's fingers as the platform's touches: each finger, of any touch device, is a touch
// of its own from the moment it lands until it lifts, with the smallest id that no finger on the
// screen (nor the mouse's two) holds. Pure bookkeeping, as MouseFingers is for the mouse.
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "platform/hosts/MouseFingers.h"

namespace zv {

class ScreenFingers {
public:
    // The mouse's fingers take the ids below this one.
    static constexpr int kFirstId = MouseFingers::kMirrorFinger + 1;

    // A finger that lands while it is already down moves there; moves and lifts of a finger that
    // is not down give nothing.
    std::optional<FingerEvent> down(std::int64_t device, std::int64_t finger, Point p);
    std::optional<FingerEvent> move(std::int64_t device, std::int64_t finger, Point p);
    std::optional<FingerEvent> up(std::int64_t device, std::int64_t finger, Point p);
    std::size_t count() const { return fingers_.size(); }

private:
    struct Held {
        int id;
        Point last;
    };
    std::map<std::pair<std::int64_t, std::int64_t>, Held> fingers_;
};

}  // namespace zv
