#pragma once
// A timer on the run loop that its owner holds: destroying or restarting it cancels the pending
// run, so a view that goes away is never called back.
#include "platform/core/RunLoop.h"

namespace zv {

class Timer {
public:
    Timer() = default;
    ~Timer() { cancel(); }
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Runs `callback` once at time `at` (seconds on the platform clock).
    void start(RunLoop& loop, double at, RunLoop::Callback callback) {
        cancel();
        loop_ = &loop;
        id_ = loop.schedule(at, [this, callback = std::move(callback)] {
            id_ = 0;
            callback();
        });
    }
    void cancel() {
        if (loop_ && id_) loop_->cancel(id_);
        id_ = 0;
    }
    bool pending() const { return id_ != 0; }

private:
    RunLoop* loop_ = nullptr;
    RunLoop::TimerId id_ = 0;
};

}  // namespace zv
