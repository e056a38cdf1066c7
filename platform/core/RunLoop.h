#pragma once
// Timers and posted callbacks of the one main-thread loop. Hosts drive it.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>

namespace zv {

class RunLoop {
public:
    using Callback = std::function<void()>;
    using TimerId = std::uint64_t;

    TimerId schedule(double at, Callback callback);
    // Runs at the next iteration, before any later timer.
    TimerId post(Callback callback) { return schedule(-1, std::move(callback)); }
    void cancel(TimerId id);

    std::optional<double> nextDue() const;
    // Runs the earliest callback due at or before `now`; false when none is due.
    bool runOneDue(double now);

private:
    std::map<std::pair<double, TimerId>, Callback> timers_;
    TimerId nextId_ = 1;
};

}  // namespace zv
