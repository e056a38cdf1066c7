#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/core/Timer.h"

using namespace zv;

namespace {

// Runs everything due by `now`, as one pass of a host's step.
void runAll(RunLoop& loop, double now) {
    while (loop.runOneDue(now)) {
    }
}

}  // namespace

TEST(RunLoop, CallbacksRunInDueOrderAndCancelledOnesNever) {
    struct Entry {
        const char* name;
        double at;  // NaN: a post
    };
    struct Case {
        const char* what;
        std::vector<Entry> scheduled;
        std::vector<std::string> cancelled;
        double now;
        std::string expected;
    } cases[] = {
        {"earliest first", {{"b", 2}, {"a", 1}, {"c", 3}}, {}, 5, "abc"},
        {"same time: order scheduled", {{"a", 1}, {"b", 1}, {"c", 1}}, {}, 1, "abc"},
        {"not yet due stays", {{"a", 1}, {"b", 1.5}}, {}, 1.2, "a"},
        {"posts before timers, in post order", {{"t", 0}, {"p", NAN}, {"q", NAN}}, {}, 0, "pqt"},
        {"cancelled never runs", {{"a", 1}, {"b", 2}, {"c", 3}}, {"b"}, 5, "ac"},
        {"cancelled post never runs", {{"p", NAN}, {"q", NAN}}, {"p"}, 0, "q"},
        {"never due at infinity", {{"a", std::numeric_limits<double>::infinity()}, {"b", 1}}, {}, 1e300, "b"},
    };
    for (const auto& c : cases) {
        RunLoop loop;
        std::string ran;
        std::map<std::string, RunLoop::TimerId> ids;
        for (const auto& e : c.scheduled) {
            auto run = [&ran, name = std::string(e.name)] { ran += name; };
            ids[e.name] = std::isnan(e.at) ? loop.post(run) : loop.schedule(e.at, run);
        }
        for (const auto& name : c.cancelled) loop.cancel(ids[name]);
        runAll(loop, c.now);
        EXPECT_EQ(ran, c.expected) << c.what;
    }
}

TEST(RunLoop, CallbacksThatScheduleOrCancelOthers) {
    RunLoop loop;
    std::string ran;
    RunLoop::TimerId b = 0;
    loop.schedule(1, [&] {
        ran += "a";
        loop.schedule(1, [&] { ran += "n"; });  // for "now": after the others due now, in this same pass
        loop.cancel(b);                         // due now too, but not run yet: never runs
        loop.post([&] { ran += "p"; });         // a post jumps ahead of what is due
    });
    b = loop.schedule(1, [&] { ran += "b"; });
    loop.schedule(1, [&] { ran += "c"; });
    runAll(loop, 1);
    EXPECT_EQ(ran, "apcn");
    EXPECT_FALSE(loop.nextDue());
}

TEST(RunLoop, NotANumberRunsAtOnce) {
    RunLoop loop;
    std::string ran;
    loop.schedule(0, [&] { ran += "t"; });
    loop.schedule(std::nan(""), [&] { ran += "n"; });
    runAll(loop, 0);
    EXPECT_EQ(ran, "nt");
}

TEST(RunLoop, PostsFromOtherThreadsArriveWholeAndInPostOrder) {
    constexpr int kThreads = 4, kEach = 500;
    RunLoop loop;
    std::vector<std::pair<int, int>> ran;  // (thread, sequence)
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) loop.postFromAnyThread([&ran, t, i] { ran.emplace_back(t, i); });
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_FALSE(loop.nextDue());  // nothing reaches the loop until it takes them
    loop.schedule(0, [&] { ran.emplace_back(-1, 0); });
    EXPECT_TRUE(loop.takeForeignPosts());
    EXPECT_FALSE(loop.takeForeignPosts());
    runAll(loop, 0);
    ASSERT_EQ(ran.size(), static_cast<size_t>(kThreads * kEach + 1));
    EXPECT_EQ(ran.back(), std::make_pair(-1, 0));  // posts run before timers already due
    std::vector<int> next(kThreads, 0);
    for (size_t k = 0; k + 1 < ran.size(); ++k) {
        auto [t, i] = ran[k];
        EXPECT_EQ(i, next[t]++) << "thread " << t;
    }
}

TEST(RunLoop, WakeHookRunsWhenTheQueueStopsBeingEmpty) {
    // p: post from a thread, t: the loop takes the posts, h: set a hook, x: clear it.
    struct Case {
        const char* steps;
        int wakes;
    } cases[] = {
        {"hp", 1},    {"hppppp", 1},  // a burst wakes once: the host takes it whole
        {"hptp", 2},  {"hptptp", 3},  //
        {"pph", 1},                   // posts made before any hook wake the new hook at once
        {"hptxp", 1}, {"hpth", 1},    // a cleared hook never runs; a new one over an empty queue waits
    };
    for (const auto& c : cases) {
        RunLoop loop;
        int wakes = 0;
        for (const char* s = c.steps; *s; ++s) {
            switch (*s) {
                case 'p': std::thread([&] { loop.postFromAnyThread([] {}); }).join(); break;
                case 't': loop.takeForeignPosts(); break;
                case 'h': loop.setWakeHook([&] { ++wakes; }); break;
                case 'x': loop.setWakeHook(nullptr); break;
            }
        }
        EXPECT_EQ(wakes, c.wakes) << c.steps;
    }
}

TEST(RunLoop, WakeHookRunsOnThePostingThread) {
    RunLoop loop;
    std::thread::id wokeOn;
    loop.setWakeHook([&] { wokeOn = std::this_thread::get_id(); });
    std::thread::id worker;
    std::thread t([&] {
        worker = std::this_thread::get_id();
        loop.postFromAnyThread([] {});
    });
    t.join();
    EXPECT_EQ(wokeOn, worker);
}

TEST(Timer, CancelsOnRestartAndDestructionAndMayOutliveItsLoop) {
    std::string ran;
    {
        RunLoop loop;
        Timer restarted;
        restarted.start(loop, 1, [&] { ran += "old"; });
        restarted.start(loop, 2, [&] { ran += "new"; });
        {
            Timer dropped;
            dropped.start(loop, 1, [&] { ran += "dropped"; });
        }
        EXPECT_TRUE(restarted.pending());
        runAll(loop, 5);
        EXPECT_FALSE(restarted.pending());
    }
    EXPECT_EQ(ran, "new");

    auto outliving = std::make_unique<Timer>();
    {
        RunLoop loop;
        outliving->start(loop, 1, [&] { ran += "never"; });
    }
    EXPECT_FALSE(outliving->pending());
    outliving.reset();  // must not reach the loop that is gone
    EXPECT_EQ(ran, "new");
}

TEST(Timer, CallbackMayRestartOrDestroyItsTimer) {
    RunLoop loop;
    int ticks = 0;
    Timer repeating;
    std::function<void()> tick = [&] {
        if (++ticks < 3) repeating.start(loop, ticks, tick);
    };
    repeating.start(loop, 0, tick);
    auto owned = std::make_unique<Timer>();
    owned->start(loop, 1, [&] { owned.reset(); });
    runAll(loop, 10);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(owned);
}

TEST(RunLoop, GoingAwayDropsCallbacksWhoseCapturesOwnTimers) {
    // A view kept alive only by its own pending callback, holding a timer on the same loop.
    struct Owner {
        Timer timer;
    };
    int ran = 0;
    {
        RunLoop loop;
        auto owner = std::make_shared<Owner>();
        owner->timer.start(loop, 5, [&] { ++ran; });
        loop.schedule(10, [owner] {});
        owner.reset();
    }  // destroying the loop destroys the owner, whose timer cancels on the way
    EXPECT_EQ(ran, 0);
}
