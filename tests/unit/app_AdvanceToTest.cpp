// The one step of the loop: Application::advanceTo on the virtual clock.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "TestPlatform.h"
#include "platform/core/Timer.h"
#include "platform/ui/View.h"

using namespace zv;

namespace {

struct BoxOnScreen {
    zvtest::TestPlatform platform;
    std::shared_ptr<View> box = std::make_shared<View>(Rect{0, 0, 320, 480});
    std::vector<std::pair<std::string, double>> ran;  // what ran, at what clock time

    BoxOnScreen() {
        box->setName("box");
        box->setBackgroundColor(Color::rgba(1, 0, 0));
        platform.app->window().addSubview(box);
        platform.app->window().makeKeyAndVisible();
        platform.app->commit();
        platform.app->present();
        platform.takeLog();
    }
    Application& app() { return *platform.app; }
    RunLoop::Callback record(std::string name) {
        return [this, name] { ran.emplace_back(name, app().clock().now()); };
    }
    unsigned pixel(int x, int y) { return zvtest::pixelAt(app().compositor().framebuffer(), x, y); }
    int channel(int shift) { return (pixel(10, 10) >> shift) & 0xFF; }
};

using Ran = std::vector<std::pair<std::string, double>>;

}  // namespace

TEST(AdvanceTo, TimersFireAtTheirOwnDueTimeInOrder) {
    BoxOnScreen s;
    RunLoop& loop = s.app().runLoop();
    loop.schedule(0.75, s.record("c"));
    loop.schedule(0.25, s.record("a"));
    loop.schedule(0.5, s.record("b1"));
    loop.schedule(0.5, s.record("b2"));
    auto late = loop.schedule(0.6, s.record("cancelled"));
    loop.schedule(0.55, [&loop, late] { loop.cancel(late); });
    loop.schedule(1.5, s.record("later"));
    s.app().advanceTo(1);
    EXPECT_EQ(s.ran, (Ran{{"a", 0.25}, {"b1", 0.5}, {"b2", 0.5}, {"c", 0.75}}));
    EXPECT_EQ(s.app().clock().now(), 1);
    s.app().advanceTo(2);
    EXPECT_EQ(s.ran.back(), (std::pair<std::string, double>{"later", 1.5}));
    EXPECT_EQ(s.ran.size(), 5u);
}

TEST(AdvanceTo, TimerScheduledForNowFromACallbackRunsInTheSameStepAfterIt) {
    BoxOnScreen s;
    RunLoop& loop = s.app().runLoop();
    loop.schedule(0.5, [&] {
        s.record("first")();
        loop.schedule(s.app().clock().now(), s.record("scheduled now"));
    });
    loop.schedule(0.5, s.record("second"));
    s.app().advanceTo(0.5);
    EXPECT_EQ(s.ran, (Ran{{"first", 0.5}, {"second", 0.5}, {"scheduled now", 0.5}}));
}

TEST(AdvanceTo, RepeatingTimerTicksAtEachDueTimeWithinOneLongStep) {
    BoxOnScreen s;
    Timer timer;
    std::vector<double> ticks;
    std::function<void()> tick = [&] {
        ticks.push_back(s.app().clock().now());
        timer.start(s.app().runLoop(), s.app().clock().now() + 0.5, tick);
    };
    timer.start(s.app().runLoop(), 0.5, tick);
    s.platform.wait(2.2);
    EXPECT_EQ(ticks, (std::vector<double>{0.5, 1, 1.5, 2}));
    timer.cancel();
    s.platform.wait(10);
    EXPECT_EQ(ticks.size(), 4u);
}

TEST(AdvanceTo, PostsFromWorkerThreadsRunFirstAtTheNextStepInPostOrder) {
    BoxOnScreen s;
    s.app().advanceTo(1);
    s.app().runLoop().schedule(1, s.record("timer due now"));
    std::thread worker([&] {
        for (std::string name : {"tile 1", "tile 2", "tile 3"}) s.app().runLoop().postFromAnyThread(s.record(name));
    });
    worker.join();
    EXPECT_TRUE(s.ran.empty());  // nothing runs off the loop's own step
    s.app().advanceTo(2);
    EXPECT_EQ(s.ran, (Ran{{"tile 1", 1}, {"tile 2", 1}, {"tile 3", 1}, {"timer due now", 1}}));
}

TEST(AdvanceTo, PostsArrivingDuringAStepWaitForTheNextOne) {
    // Taken only where a step starts, so a headless run repeats however the threads are timed.
    BoxOnScreen s;
    s.app().runLoop().schedule(0.5, [&] { s.app().runLoop().postFromAnyThread(s.record("posted mid-step")); });
    s.app().advanceTo(1);
    EXPECT_TRUE(s.ran.empty());
    s.app().advanceTo(1.25);
    EXPECT_EQ(s.ran, (Ran{{"posted mid-step", 1}}));
}

TEST(AdvanceTo, PresentsOnlyWhatAStepChanges) {
    struct Case {
        const char* what;
        bool fade;
        unsigned minFrames, maxFrames;
    } cases[] = {
        {"idle: nothing drawn", false, 0, 0},
        // A frame for the state at the end; frames in between are the display host's to ask for.
        {"a one-second fade: the end only", true, 1, 1},
    };
    for (const auto& c : cases) {
        BoxOnScreen s;
        if (c.fade) {
            s.box->setBackgroundColor(Color::rgba(0, 0, 1));
            s.box->layer().addAnimation({TransitionType::Fade, TransitionSubtype::FromLeft, 1.0}, "animation");
            s.app().commit();
        }
        unsigned before = s.app().compositor().framesDrawn();
        unsigned shown = 0;
        s.app().advanceTo(10, [&] { ++shown; });
        unsigned drawn = s.app().compositor().framesDrawn() - before;
        EXPECT_GE(drawn, c.minFrames) << c.what;
        EXPECT_LE(drawn, c.maxFrames) << c.what;
        EXPECT_EQ(shown, drawn) << c.what;
    }
}

TEST(AdvanceTo, TransitionStartedByATimerStartsFromTheLookLastPresented) {
    // A fade from red to blue runs for a second; halfway a timer turns the box green with a new fade.
    // Its old look is the half-faded frame the display last showed, not the red of the step's start.
    BoxOnScreen s;
    s.box->setBackgroundColor(Color::rgba(0, 0, 1));
    s.box->layer().addAnimation({TransitionType::Fade, TransitionSubtype::FromLeft, 1.0}, "animation");
    s.app().commit();
    s.app().runLoop().schedule(0.5, [&] {
        s.box->setBackgroundColor(Color::rgba(0, 1, 0));
        s.box->layer().addAnimation({TransitionType::Fade, TransitionSubtype::FromLeft, 1.0}, "animation");
    });
    s.app().advanceTo(0.5);
    EXPECT_NEAR(s.channel(16), 128, 10);  // red
    EXPECT_NEAR(s.channel(0), 128, 10);   // blue
    EXPECT_EQ(s.channel(8), 0);           // green: not yet
}
