/*
 * Holds one callback at a time and runs it at the transition's end, at the commit when none is
 * running, or early through finishNow().
 */
#include "platform/nav/AfterTransition.h"

#include <utility>

#include "platform/app/Application.h"

namespace zv {

void AfterTransition::start(Application& app, const std::shared_ptr<View>& view, std::function<void()> done) {
    finishNow();
    done_ = std::move(done);
    token_ = std::make_shared<int>();
    app.whenCommitted([this, &app, token = std::weak_ptr<int>(token_), weakView = std::weak_ptr<View>(view)] {
        if (token.expired()) return;  // finished, restarted or destroyed since
        auto v = weakView.lock();
        const auto* running = v ? v->runningTransition() : nullptr;
        if (!running || running->finishedAt(app.now())) {
            finishNow();
            return;
        }
        timer_.start(app.runLoop(), running->endTime(), [this] { finishNow(); });
    });
}

void AfterTransition::finishNow() {
    timer_.cancel();
    token_.reset();
    // Emptied before the call, so a callback that starts a new wait does not have it wiped on
    // return.
    if (auto done = std::exchange(done_, {})) done();
}

}  // namespace zv
