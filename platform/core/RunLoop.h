#pragma once
// Timers and posted callbacks of the one main-thread loop. Hosts drive it; times are seconds on
// the platform clock. Everything but postFromAnyThread() is called on the main thread only.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace zv {

class RunLoop {
public:
    using Callback = std::function<void()>;
    using TimerId = std::uint64_t;

    // Runs once the clock reaches `at`; timers due at the same time run in the order scheduled.
    TimerId schedule(double at, Callback callback);
    // Runs at the next iteration, before any later timer.
    TimerId post(Callback callback) { return schedule(-1, std::move(callback)); }
    // A timer that has not run yet never runs; an unknown or spent id is ignored.
    void cancel(TimerId id);

    // From any thread: queued in post order and moved onto the loop at its next iteration.
    // The wake hook (set by the host) runs on the posting thread, so a sleeping host wakes at once.
    void postFromAnyThread(Callback callback);
    void setWakeHook(std::function<void()> wake);

    // Work on another thread whose posts a repeatable run must not overtake (a file being read,
    // tiles being decoded). The token is released once the work has posted all it will post.
    class WorkToken {
    public:
        WorkToken() = default;
        WorkToken(WorkToken&& other) noexcept : loop_(std::exchange(other.loop_, nullptr)) {}
        WorkToken& operator=(WorkToken&& other) noexcept;
        ~WorkToken() { release(); }
        void release();

    private:
        friend class RunLoop;
        explicit WorkToken(RunLoop* loop) : loop_(loop) {}
        RunLoop* loop_ = nullptr;
    };
    // From any thread.
    WorkToken beginWork();
    // When on, takeForeignPosts() first waits (up to a few seconds) for every work token to be
    // released, so a virtual-clock host sees the same posts at the same step on every run.
    void setWaitsForWork(bool on) { waitsForWork_ = on; }

    std::optional<double> nextDue() const;
    // Moves what other threads posted into the loop, in post order; true when there was any.
    bool takeForeignPosts();
    // Runs the earliest callback due at or before `now`; false when none is due.
    bool runOneDue(double now);

private:
    std::map<std::pair<double, TimerId>, Callback> timers_;
    std::map<TimerId, double> dueOf_;
    TimerId nextId_ = 1;

    mutable std::mutex foreignMutex_;
    std::vector<Callback> foreign_;
    std::function<void()> wake_;
    std::condition_variable workDone_;
    int outstandingWork_ = 0;
    bool waitsForWork_ = false;
};

}  // namespace zv
