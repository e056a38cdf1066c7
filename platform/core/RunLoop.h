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

    // Work running off the loop that will post back (a tile to decode): the ticket lives while
    // the work does and ends it when dropped, after its post. A loop that settles (the headless
    // host's) waits for every ticket before it takes posts, so its runs repeat exactly.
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
        void end();

    private:
        RunLoop* loop_ = nullptr;
    };
    // From any thread.
    ForeignWork beginForeignWork();
    void setSettlesForeignWork(bool settles) { settles_ = settles; }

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
    int foreignWork_ = 0;
    std::condition_variable foreignWorkDone_;
    bool settles_ = false;
};

}  // namespace zv
