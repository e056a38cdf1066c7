/*
 * Gives each finger that lands the lowest free id and carries that id through its moves until it
 * lifts. Fingers are keyed by device and finger number together, so equal numbers on two screens
 * stay apart.
 */
#include "platform/hosts/ScreenFingers.h"

#include <set>

namespace zv {

using Phase = FingerEvent::Phase;

std::optional<FingerEvent> ScreenFingers::down(std::int64_t device, std::int64_t finger, Point p) {
    auto key = std::pair{device, finger};
    if (auto held = fingers_.find(key); held != fingers_.end()) return move(device, finger, p);
    std::set<int> taken;
    for (const auto& [k, held] : fingers_) taken.insert(held.id);
    // With 2 and 4 held the search stops at 3, so an id is used again once its finger has lifted.
    int id = kFirstId;
    while (taken.count(id)) ++id;
    fingers_.emplace(key, Held{id, p});
    return FingerEvent{Phase::Down, id, p};
}

std::optional<FingerEvent> ScreenFingers::move(std::int64_t device, std::int64_t finger, Point p) {
    auto held = fingers_.find({device, finger});
    if (held == fingers_.end()) return std::nullopt;
    held->second.last = p;
    return FingerEvent{Phase::Move, held->second.id, p};
}

std::optional<FingerEvent> ScreenFingers::up(std::int64_t device, std::int64_t finger, Point p) {
    auto held = fingers_.find({device, finger});
    if (held == fingers_.end()) return std::nullopt;
    FingerEvent lifted{Phase::Up, held->second.id, p};
    fingers_.erase(held);
    return lifted;
}

}  // namespace zv
