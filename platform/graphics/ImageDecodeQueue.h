#pragma once
// Decodes pictures ahead of need, off the loop, so that the loop finds them ready when it draws.
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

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

// Worker threads, started at the first request. Destruction drops what is still queued and does not
// wait for the decodes under way: a worker finishes the picture in hand (which it keeps alive) and
// ends, so that quitting is not held up by a large picture decoded for a screen never opened.
class ImageDecodeThreads final : public ImageDecodeQueue {
public:
    explicit ImageDecodeThreads(unsigned threads = 2);
    ~ImageDecodeThreads() override;

    void decodeAhead(std::weak_ptr<const Image> image) override;
    void waitUntilIdle() override;

private:
    // Shared with the workers, which may outlive this.
    struct State {
        std::mutex mutex;
        std::condition_variable wake, idle;
        std::deque<std::weak_ptr<const Image>> queue;
        unsigned busy = 0, threads = 0;
        bool stopping = false;
    };
    static void work(const std::shared_ptr<State>& state);

    unsigned threadCount_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace zv
