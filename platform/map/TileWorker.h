#pragma once
// One thread that reads and decodes tiles off the loop. Each job runs there and returns the
// callback that the loop then runs with its result, in the order the jobs were submitted.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/core/RunLoop.h"

namespace zv {

class TileWorker {
public:
    using Job = std::function<RunLoop::Callback()>;

    explicit TileWorker(RunLoop& loop) : loop_(loop) {}
    // Stops after the job that runs, if any; jobs still queued are dropped unrun.
    ~TileWorker() { stop(); }
    TileWorker(const TileWorker&) = delete;
    TileWorker& operator=(const TileWorker&) = delete;

    // Main thread. The thread starts with the first job; after stop() jobs are ignored.
    void submit(Job job);
    void stop();

private:
    struct Queued {
        Job job;
        RunLoop::WorkToken work;
    };
    void run();

    RunLoop& loop_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Queued> queue_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace zv
