#include "platform/core/RunLoop.h"

#include <algorithm>
#include <iterator>

#include <cmath>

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

void RunLoop::enqueue(Callback callback, bool fromWork) {
    bool wasEmpty;
    {
        std::lock_guard lock(foreignMutex_);
        wasEmpty = foreign_.empty();
        foreign_.push_back({std::move(callback), fromWork});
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

RunLoop::ForeignWork RunLoop::beginForeignWork() {
    std::lock_guard lock(foreignMutex_);
    ++foreignWork_;
    return ForeignWork(this);
}

void RunLoop::ForeignWork::finish(Callback result) {
    if (!loop_) return;
    loop_->enqueue(std::move(result), true);
    end();
}

void RunLoop::ForeignWork::end() {
    if (!loop_) return;
    {
        std::lock_guard lock(loop_->foreignMutex_);
        --loop_->foreignWork_;
    }
    loop_->foreignWorkDone_.notify_all();
    loop_ = nullptr;
}

bool RunLoop::takeForeignPosts() {
    std::vector<Foreign> taken;
    {
        std::unique_lock lock(foreignMutex_);
        if (settles_) foreignWorkDone_.wait(lock, [this] { return foreignWork_ == 0; });
        taken.swap(foreign_);
    }
    for (auto& f : taken) post(std::move(f.callback));
    return !taken.empty();
}

bool RunLoop::takeWorkResults() {
    if (!settles_) return false;
    std::vector<Foreign> taken;
    {
        std::unique_lock lock(foreignMutex_);
        foreignWorkDone_.wait(lock, [this] { return foreignWork_ == 0; });
        auto others =
            std::stable_partition(foreign_.begin(), foreign_.end(), [](const Foreign& f) { return !f.fromWork; });
        taken.assign(std::make_move_iterator(others), std::make_move_iterator(foreign_.end()));
        foreign_.erase(others, foreign_.end());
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
