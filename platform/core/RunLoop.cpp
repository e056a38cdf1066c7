#include "platform/core/RunLoop.h"

namespace zv {

RunLoop::TimerId RunLoop::schedule(double at, Callback callback) {
    TimerId id = nextId_++;
    timers_.emplace(std::make_pair(at, id), std::move(callback));
    return id;
}

void RunLoop::cancel(TimerId id) {
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        if (it->first.second == id) {
            timers_.erase(it);
            return;
        }
    }
}

std::optional<double> RunLoop::nextDue() const {
    if (timers_.empty()) return std::nullopt;
    return timers_.begin()->first.first;
}

bool RunLoop::runOneDue(double now) {
    if (timers_.empty() || timers_.begin()->first.first > now) return false;
    auto node = timers_.extract(timers_.begin());
    node.mapped()();
    return true;
}

}  // namespace zv
