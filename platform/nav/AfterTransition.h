#pragma once
// Runs a callback once the transition that a view's layer starts at this iteration's commit has
// ended: the end of a push slide or a presentation slide, where the phone says "did appear".
// When no transition starts there, it runs at that commit. Destroying or restarting it cancels.
#include <functional>
#include <memory>

#include "platform/core/Timer.h"

namespace zv {

class Application;
class View;

class AfterTransition {
public:
    AfterTransition() = default;
    AfterTransition(const AfterTransition&) = delete;
    AfterTransition& operator=(const AfterTransition&) = delete;

    // Runs a callback still waiting first, at once.
    void start(Application& app, const std::shared_ptr<View>& view, std::function<void()> done);
    // Runs a waiting callback now (a new change of screen cannot wait for the old slide to end).
    void finishNow();
    bool pending() const { return static_cast<bool>(done_); }

private:
    Timer timer_;
    std::function<void()> done_;
    std::shared_ptr<int> token_;  // the commit callback runs only while this wait is the current one
};

}  // namespace zv
