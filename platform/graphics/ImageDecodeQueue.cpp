/*
 * Passes requests through one mutex-guarded queue to detached workers, each holding the shared
 * state by its own pointer. A request starts a worker if too few exist for the work, then wakes
 * one. Workers take the oldest entry and decode it unlocked.
 */
#include "platform/graphics/ImageDecodeQueue.h"

#include <thread>

#include "platform/core/ThreadPlacement.h"
#include "platform/graphics/Image.h"

namespace zv {

ImageDecodeThreads::ImageDecodeThreads(unsigned threads) : threadCount_(threads ? threads : 1) {}

ImageDecodeThreads::~ImageDecodeThreads() {
    {
        std::lock_guard lock(state_->mutex);
        // Set under the lock, or a worker between its check and its sleep could miss the wake-up.
        state_->stopping = true;
        state_->queue.clear();
    }
    state_->wake.notify_all();
    state_->idle.notify_all();
}

void ImageDecodeThreads::decodeAhead(std::weak_ptr<const Image> image) {
    State& s = *state_;
    {
        std::lock_guard lock(s.mutex);
        if (s.stopping) return;
        s.queue.push_back(std::move(image));
        // One idle worker and one request: 1 < 1 + 0 fails, so it is reused; were it busy, 1 < 1 +
        // 1 starts a second.
        if (s.threads < threadCount_ && s.threads < s.queue.size() + s.busy) {
            std::thread([state = state_, core = currentCore()] {
                leaveCore(core);
                work(state);
            }).detach();
            ++s.threads;
        }
    }
    s.wake.notify_one();
}

void ImageDecodeThreads::waitUntilIdle() {
    State& s = *state_;
    std::unique_lock lock(s.mutex);
    s.idle.wait(lock, [&s] { return s.stopping || (s.queue.empty() && s.busy == 0); });
}

void ImageDecodeThreads::work(const std::shared_ptr<State>& state) {
    State& s = *state;
    std::unique_lock lock(s.mutex);
    for (;;) {
        s.wake.wait(lock, [&s] { return s.stopping || !s.queue.empty(); });
        if (s.stopping) return;
        auto next = std::move(s.queue.front());
        s.queue.pop_front();
        // Counted before unlocking, or waitUntilIdle could see an empty queue and return
        // mid-decode.
        ++s.busy;
        lock.unlock();
        // Outside the lock; if this was the last reference, the picture goes here too.
        if (auto image = next.lock()) image->surface();
        lock.lock();
        --s.busy;
        if (s.queue.empty() && s.busy == 0) s.idle.notify_all();
    }
}

}  // namespace zv
