#include "platform/graphics/ImageDecodeQueue.h"

#include "platform/graphics/Image.h"

namespace zv {

ImageDecodeThreads::ImageDecodeThreads(unsigned threads) : threadCount_(threads ? threads : 1) {}

ImageDecodeThreads::~ImageDecodeThreads() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}

void ImageDecodeThreads::decodeAhead(std::weak_ptr<const Image> image) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        queue_.push_back(std::move(image));
        if (threads_.size() < threadCount_ && threads_.size() < queue_.size() + busy_)
            threads_.emplace_back([this] { work(); });
    }
    wake_.notify_one();
}

void ImageDecodeThreads::waitUntilIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return stopping_ || (queue_.empty() && busy_ == 0); });
}

void ImageDecodeThreads::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        auto next = std::move(queue_.front());
        queue_.pop_front();
        ++busy_;
        lock.unlock();
        // Outside the lock; if this was the last reference, the picture goes here too.
        if (auto image = next.lock()) image->surface();
        lock.lock();
        --busy_;
        if (queue_.empty() && busy_ == 0) idle_.notify_all();
    }
}

}  // namespace zv
