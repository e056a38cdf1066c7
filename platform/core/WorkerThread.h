#pragma once
// One thread that runs jobs off the loop, one after another. Each job runs there and returns the
// callback that the loop then runs with its result, in the order the jobs were submitted; each holds
// a work token meanwhile, so a loop that waits for work (a virtual clock's) sees its result at once.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/core/RunLoop.h"

namespace zv {

class WorkerThread {
public:
    using Job = std::function<RunLoop::Callback()>;

    explicit WorkerThread(RunLoop& loop) : loop_(loop) {}
    // Stops after the job that runs, if any; jobs still queued are dropped unrun.
    ~WorkerThread() { stop(); }
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Main thread. The thread starts with the first job; after stop() jobs are ignored. A job that
    // returns no callback posts nothing.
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
