#pragma once
// Decodes pictures ahead of need, off the loop, so that the loop finds them ready when it draws.
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace zv {

class Image;

class ImageDecodeQueue {
public:
    virtual ~ImageDecodeQueue() = default;
    // Decodes `image` soon, in the order asked; one decoded meanwhile, or gone, is skipped.
    virtual void decodeAhead(std::weak_ptr<const Image> image) = 0;
    // Returns once everything asked so far is decoded.
    virtual void waitUntilIdle() = 0;
};

// Worker threads, started at the first request. Destruction drops what is still queued and waits for
// the decodes under way.
class ImageDecodeThreads final : public ImageDecodeQueue {
public:
    explicit ImageDecodeThreads(unsigned threads = 2);
    ~ImageDecodeThreads() override;

    void decodeAhead(std::weak_ptr<const Image> image) override;
    void waitUntilIdle() override;

private:
    void work();

    unsigned threadCount_;
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::weak_ptr<const Image>> queue_;
    unsigned busy_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace zv
