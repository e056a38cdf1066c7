#include "platform/core/RunLoop.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace zv {

RunLoop::~RunLoop() {
    // A callback may own the last reference to a view whose Timer cancels itself on the way out:
    // empty the bookkeeping first, so those cancels find nothing instead of a map being torn down.
    alive_.reset();
    auto timers = std::move(timers_);
    timers_.clear();
    dueOf_.clear();
    timers.clear();
    setWakeHook(nullptr);
}

RunLoop::TimerId RunLoop::schedule(double at, Callback callback) {
    // NaN has no place in the order of the map.
    if (std::isnan(at)) at = kPostTime;
    TimerId id = nextId_++;
    timers_.emplace(std::make_pair(at, id), std::move(callback));
    dueOf_.emplace(id, at);
    return id;
}

void RunLoop::cancel(TimerId id) {
    auto found = dueOf_.find(id);
    if (found == dueOf_.end()) return;
    timers_.erase({found->second, id});
    dueOf_.erase(found);
}

void RunLoop::postFromAnyThread(Callback callback) { enqueue(std::move(callback), false); }

void RunLoop::enqueue(Callback callback, bool result) {
    bool wasEmpty;
    {
        std::lock_guard lock(foreignMutex_);
        wasEmpty = foreign_.empty();
        foreign_.push_back({std::move(callback), result});
    }
    // A queue that was not empty has a wake on its way already and is taken whole.
    if (!wasEmpty) return;
    std::lock_guard lock(wakeMutex_);
    if (wake_) wake_();
}

void RunLoop::setWakeHook(std::function<void()> wake) {
    std::lock_guard lock(wakeMutex_);
    wake_ = std::move(wake);
    bool waiting;
    {
        std::lock_guard foreignLock(foreignMutex_);
        waiting = !foreign_.empty();
    }
    // Posts that came before there was a hook woke nobody.
    if (waiting && wake_) wake_();
}

RunLoop::WorkToken& RunLoop::WorkToken::operator=(WorkToken&& other) noexcept {
    if (this != &other) {
        release();
        loop_ = std::exchange(other.loop_, nullptr);
    }
    return *this;
}

void RunLoop::WorkToken::postResult(Callback result) {
    if (loop_) loop_->enqueue(std::move(result), true);
}

void RunLoop::WorkToken::release() {
    RunLoop* loop = std::exchange(loop_, nullptr);
    if (!loop) return;
    {
        std::lock_guard lock(loop->foreignMutex_);
        --loop->outstandingWork_;
    }
    loop->workDone_.notify_all();
}

RunLoop::WorkToken RunLoop::beginWork() {
    std::lock_guard lock(foreignMutex_);
    ++outstandingWork_;
    return WorkToken(this);
}

void RunLoop::waitForWork(std::unique_lock<std::mutex>& lock) {
    // Bounded, so work that hangs (a stuck device) slows a run down but never stops it.
    workDone_.wait_for(lock, std::chrono::seconds(5), [&] { return outstandingWork_ == 0; });
}

bool RunLoop::takeForeignPosts() {
    std::vector<Foreign> taken;
    {
        std::unique_lock lock(foreignMutex_);
        if (waitsForWork_) waitForWork(lock);
        taken.swap(foreign_);
    }
    for (auto& f : taken) post(std::move(f.callback));
    return !taken.empty();
}

bool RunLoop::takeWorkResults() {
    if (!waitsForWork_) return false;
    std::vector<Foreign> taken;
    {
        std::unique_lock lock(foreignMutex_);
        waitForWork(lock);
        auto results =
            std::stable_partition(foreign_.begin(), foreign_.end(), [](const Foreign& f) { return !f.result; });
        taken.assign(std::make_move_iterator(results), std::make_move_iterator(foreign_.end()));
        foreign_.erase(results, foreign_.end());
    }
    for (auto& f : taken) post(std::move(f.callback));
    return !taken.empty();
}

std::optional<double> RunLoop::nextDue() const {
    if (timers_.empty()) return std::nullopt;
    return timers_.begin()->first.first;
}

bool RunLoop::runOneDue(double now) {
    if (timers_.empty() || timers_.begin()->first.first > now) return false;
    // Out of the map before it runs: the callback may schedule, cancel (itself too) or drop its owner.
    auto node = timers_.extract(timers_.begin());
    dueOf_.erase(node.key().second);
    node.mapped()();
    return true;
}

}  // namespace zv
