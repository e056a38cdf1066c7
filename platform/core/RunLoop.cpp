#include "platform/core/RunLoop.h"

namespace zv {

RunLoop::TimerId RunLoop::schedule(double at, Callback callback) {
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

void RunLoop::postFromAnyThread(Callback callback) {
    std::function<void()> wake;
    {
        std::lock_guard lock(foreignMutex_);
        foreign_.push_back(std::move(callback));
        wake = wake_;
    }
    if (wake) wake();
}

void RunLoop::setWakeHook(std::function<void()> wake) {
    std::lock_guard lock(foreignMutex_);
    wake_ = std::move(wake);
}

RunLoop::ForeignWork RunLoop::beginForeignWork() {
    std::lock_guard lock(foreignMutex_);
    ++foreignWork_;
    return ForeignWork(this);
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
    std::vector<Callback> taken;
    {
        std::unique_lock lock(foreignMutex_);
        if (settles_) foreignWorkDone_.wait(lock, [this] { return foreignWork_ == 0; });
        taken.swap(foreign_);
    }
    for (auto& callback : taken) post(std::move(callback));
    return !taken.empty();
}

std::optional<double> RunLoop::nextDue() const {
    if (timers_.empty()) return std::nullopt;
    return timers_.begin()->first.first;
}

bool RunLoop::runOneDue(double now) {
    if (timers_.empty() || timers_.begin()->first.first > now) return false;
    auto node = timers_.extract(timers_.begin());
    dueOf_.erase(node.key().second);
    node.mapped()();
    return true;
}

}  // namespace zv
