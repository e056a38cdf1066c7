/*
 * Checks how a run loop takes in results from other threads. `beginForeignWork` hands out a token,
 * `finish` on it posts a callback, and that callback runs only after the loop has taken the posts
 * and `runOneDue` reaches it. A settling loop waits for open tokens, so its results do not depend
 * on how threads are timed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/RunLoop.h"

using namespace zv;

TEST(ForeignWork, ASettlingLoopWaitsForWorkStillRunning) {
    for (bool settles : {true, false}) {
        RunLoop loop;
        loop.setSettlesForeignWork(settles);
        std::vector<std::string> ran;
        // Taken before the thread starts, so the loop knows of the work even if the thread has not
        // run yet.
        RunLoop::ForeignWork work = loop.beginForeignWork();
        std::thread worker([&, w = std::move(work)]() mutable {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            w.finish([&] { ran.push_back("tile"); });
        });
        // The worker sleeps for 30 ms, so this call normally comes while the work is still open.
        // Without settling either answer is possible, and none is checked.
        bool took = loop.takeForeignPosts();
        if (settles) {
            // However the threads were timed, the result is there.
            EXPECT_TRUE(took);
            while (loop.runOneDue(0)) {
            }
            EXPECT_EQ(ran, std::vector<std::string>{"tile"});
        }
        // The worker uses `loop` and `ran` by reference and must end before they go out of scope.
        worker.join();
    }
}

TEST(ForeignWork, WorkDroppedUnfinishedPostsNothingAndBlocksNothing) {
    RunLoop loop;
    loop.setSettlesForeignWork(true);
    { RunLoop::ForeignWork dropped = loop.beginForeignWork(); }
    RunLoop::ForeignWork moved = loop.beginForeignWork();
    // The duty to finish moves along with the token. Were the emptied one still counted,
    // `takeForeignPosts` below would wait for it without end.
    RunLoop::ForeignWork into = std::move(moved);
    into.end();
    EXPECT_FALSE(loop.takeForeignPosts());
    EXPECT_FALSE(loop.takeWorkResults());
}

TEST(ForeignWork, EndOfStepTakesOnlyWorkResultsInTheirOrder) {
    RunLoop loop;
    std::vector<std::string> ran;
    loop.postFromAnyThread([&] { ran.push_back("plain 1"); });
    loop.beginForeignWork().finish([&] { ran.push_back("work 1"); });
    loop.postFromAnyThread([&] { ran.push_back("plain 2"); });
    loop.beginForeignWork().finish([&] { ran.push_back("work 2"); });
    EXPECT_FALSE(loop.takeWorkResults()) << "only a settling loop takes them early";
    loop.setSettlesForeignWork(true);
    // Takes both results past the plain post made before them; the plain posts wait for
    // `takeForeignPosts`.
    EXPECT_TRUE(loop.takeWorkResults());
    while (loop.runOneDue(0)) {
    }
    EXPECT_EQ(ran, (std::vector<std::string>{"work 1", "work 2"}));
    EXPECT_TRUE(loop.takeForeignPosts());
    while (loop.runOneDue(0)) {
    }
    EXPECT_EQ(ran, (std::vector<std::string>{"work 1", "work 2", "plain 1", "plain 2"}));
}
