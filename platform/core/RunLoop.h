#pragma once
// Timers and posted callbacks of the one main-thread loop. Hosts drive it (Application::advanceTo is
// the step they share); times are seconds on the platform clock. Everything but postFromAnyThread()
// and setWakeHook() is called on the main thread only.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/Badge.h"

namespace zv {

class Timer;

class RunLoop {
public:
    using Callback = std::function<void()>;
    using TimerId = std::uint64_t;

    RunLoop() = default;
    // Drops every pending callback without running it; a callback's captures may cancel timers meanwhile.
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // Runs once the clock reaches `at`; timers due at the same time run in the order scheduled, so one
    // scheduled from a callback for the current time runs after the others already due then.
    // A time that is not a number runs at once, as a post.
    TimerId schedule(double at, Callback callback);
    // Runs at the next iteration, before any timer, in post order.
    TimerId post(Callback callback) { return schedule(kPostTime, std::move(callback)); }
    // A timer that has not run yet never runs; an unknown or spent id is ignored.
    void cancel(TimerId id);

    // From any thread: queued in post order and moved onto the loop when the host next takes them.
    // The wake hook (set by the host) runs on the posting thread when the queue goes from empty to
    // not empty, so a sleeping host wakes at once and a burst of posts wakes it once.
    void postFromAnyThread(Callback callback);
    // From any thread. Once it returns, the old hook is no longer running and never runs again, so a
    // host clears it before it goes away. The hook must not call back into this loop.
    void setWakeHook(std::function<void()> wake);

    // Work on another thread whose posts a repeatable run must not overtake (a file being read,
    // tiles being decoded). The token is released once the work has posted all it will post.
    class WorkToken {
    public:
        WorkToken() = default;
        WorkToken(WorkToken&& other) noexcept : loop_(std::exchange(other.loop_, nullptr)) {}
        WorkToken& operator=(WorkToken&& other) noexcept;
        ~WorkToken() { release(); }
        // From the working thread: posts one of the work's results. A loop that waits for work may
        // take these at the end of the step that started the work (takeWorkResults()).
        void postResult(Callback result);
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
    // For a loop that waits for work (false and nothing done otherwise): waits as takeForeignPosts()
    // does, then moves only the results posted through work tokens into the loop, in their order;
    // other posts stay for the next takeForeignPosts(). So work counts as taking no time: what a
    // step's frames asked of another thread (tiles) shows in that same step.
    bool takeWorkResults();

    std::optional<double> nextDue() const;
    // Moves what other threads posted into the loop, in post order; true when there was any.
    bool takeForeignPosts();
    // Runs the earliest callback due at or before `now`; false when none is due.
    bool runOneDue(double now);

    // For Timer: expires when the loop goes away, so a timer that outlives it does not reach it.
    std::weak_ptr<void> lifetime(Badge<Timer>) const { return alive_; }
    // The same for work handed to the loop by an object that may outlive it (freeing in slices).
    std::weak_ptr<void> lifetime() const { return alive_; }

private:
    static constexpr double kPostTime = -1;

    std::map<std::pair<double, TimerId>, Callback> timers_;
    std::map<TimerId, double> dueOf_;
    TimerId nextId_ = 1;
    std::shared_ptr<void> alive_ = std::make_shared<char>();

    struct Foreign {
        Callback callback;
        bool result;  // posted through a work token
    };
    void enqueue(Callback callback, bool result);
    // Waits (bounded) until no work is outstanding; foreignMutex_ held.
    void waitForWork(std::unique_lock<std::mutex>& lock);

    std::mutex foreignMutex_;
    std::vector<Foreign> foreign_;
    // Held while the hook runs, so setWakeHook() waits for a wake in flight.
    std::mutex wakeMutex_;
    std::function<void()> wake_;
    std::condition_variable workDone_;
    int outstandingWork_ = 0;
    bool waitsForWork_ = false;
};

}  // namespace zv
