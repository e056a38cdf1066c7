#pragma once
// Timers and posted callbacks of the one main-thread loop. Hosts drive it (Application::advanceTo is
// the step they share); times are seconds on the platform clock. Everything but postFromAnyThread(),
// setWakeHook() and beginForeignWork() is called on the main thread only.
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

    // Work running off the loop that posts back (a tile to decode): the ticket lives while the work
    // does; finish() posts its result and ends it, dropping it ends it with nothing to post. A loop
    // that settles (the headless host's) waits for every ticket before it takes posts, so its runs
    // repeat exactly, and counts the work as taking no time: takeWorkResults() hands over, at the
    // end of a step, the results of work that the step itself started.
    class ForeignWork {
    public:
        ForeignWork() = default;
        explicit ForeignWork(RunLoop* loop) : loop_(loop) {}
        ForeignWork(ForeignWork&& other) noexcept : loop_(std::exchange(other.loop_, nullptr)) {}
        ForeignWork& operator=(ForeignWork&& other) noexcept {
            if (this != &other) {
                end();
                loop_ = std::exchange(other.loop_, nullptr);
            }
            return *this;
        }
        ~ForeignWork() { end(); }
        // From the working thread: posts the result, then ends the work.
        void finish(Callback result);
        void end();

    private:
        RunLoop* loop_ = nullptr;
    };
    ForeignWork beginForeignWork();
    void setSettlesForeignWork(bool settles) { settles_ = settles; }
    bool settlesForeignWork() const { return settles_; }
    // A settling loop only (false otherwise): waits for every ticket, then moves the results of
    // finished work into the loop, in their order; other posts stay for takeForeignPosts().
    bool takeWorkResults();

    std::optional<double> nextDue() const;
    // Moves what other threads posted into the loop, in post order; true when there was any.
    bool takeForeignPosts();
    // Runs the earliest callback due at or before `now`; false when none is due.
    bool runOneDue(double now);

    // For Timer: expires when the loop goes away, so a timer that outlives it does not reach it.
    std::weak_ptr<void> lifetime(Badge<Timer>) const { return alive_; }

private:
    static constexpr double kPostTime = -1;

    std::map<std::pair<double, TimerId>, Callback> timers_;
    std::map<TimerId, double> dueOf_;
    TimerId nextId_ = 1;
    std::shared_ptr<void> alive_ = std::make_shared<char>();

    std::mutex foreignMutex_;
    struct Foreign {
        Callback callback;
        bool fromWork;
    };
    void enqueue(Callback callback, bool fromWork);
    std::vector<Foreign> foreign_;
    // Held while the hook runs, so setWakeHook() waits for a wake in flight.
    std::mutex wakeMutex_;
    std::function<void()> wake_;
    int foreignWork_ = 0;
    std::condition_variable foreignWorkDone_;
    bool settles_ = false;
};

}  // namespace zv
