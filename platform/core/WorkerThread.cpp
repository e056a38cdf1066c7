/*
 * Queues jobs under mutex_ and runs them unlocked on one lazily started thread, whose callbacks
 * return to the loop through work tokens.
 */
#include "platform/core/WorkerThread.h"

namespace zv {

void WorkerThread::submit(Job job) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        // The token is taken at submission, so a job still queued already counts as outstanding
        // work.
        queue_.push_back({std::move(job), loop_.beginWork()});
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
}

void WorkerThread::stop() {
    // Outlives the lock, so dropped jobs and their tokens are destroyed with mutex_ free.
    std::deque<Queued> dropped;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        dropped.swap(queue_);
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void WorkerThread::run() {
    for (;;) {
        Queued next;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            next = std::move(queue_.front());
            queue_.pop_front();
        }
        if (RunLoop::Callback done = next.job()) next.work.postResult(std::move(done));
        // `next.work` is released here, after its post.
    }
}

}  // namespace zv
