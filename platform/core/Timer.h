#pragma once
// A timer on the run loop that its owner holds: destroying or restarting it cancels the pending
// run, so a view that goes away is never called back. Main thread only; it may outlive its loop.
#include <memory>
#include <utility>

#include "platform/core/RunLoop.h"

namespace zv {

class Timer {
public:
    Timer() = default;
    ~Timer() { cancel(); }
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Runs `callback` once at time `at` (seconds on the platform clock); a pending run is cancelled.
    // The callback may restart or destroy this timer.
    void start(RunLoop& loop, double at, RunLoop::Callback callback) {
        cancel();
        loop_ = &loop;
        alive_ = loop.lifetime({});
        id_ = loop.schedule(at, [this, callback = std::move(callback)] {
            id_ = 0;
            callback();
        });
    }
    void cancel() {
        auto alive = alive_.lock();
        if (alive && id_) loop_->cancel(id_);
        id_ = 0;
    }
    bool pending() const { return id_ != 0 && !alive_.expired(); }

private:
    RunLoop* loop_ = nullptr;
    std::weak_ptr<void> alive_;
    RunLoop::TimerId id_ = 0;
};

}  // namespace zv
