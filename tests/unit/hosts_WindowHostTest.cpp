// The window host in a real SDL window (a private Xvfb, else SDL's dummy driver).
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TestPlatform.h"
#include "VirtualDisplay.h"
#include "platform/hosts/WindowHost.h"

using namespace zv;

namespace {

// Only a safety net: each run ends by an SDL_QUIT its test pushes, long before this.
constexpr double kRunLimit = 20;

struct TouchRecorder : View {
    using View::View;
    std::ostringstream touches;
    void note(const char* what, const Touch& t) {
        touches << what << t.id << "(" << t.location.x << "," << t.location.y << ") ";
    }
    void touchBegan(const Touch& t) override { note("down", t); }
    void touchMoved(const Touch& t) override { note("move", t); }
    void touchEnded(const Touch& t) override { note("up", t); }
};

struct WindowApp {
    zvtest::VirtualDisplay display;
    std::string error;
    std::unique_ptr<WindowHost> host;
    std::ostringstream log;
    std::unique_ptr<Application> app;

    explicit WindowApp(zvtest::VirtualDisplay::Kind kind)
        : display(kind), host(WindowHost::open("test", {320, 480}, 1.0, error)) {
        if (!host) return;
        PlatformServices services;
        services.clock = std::make_unique<RealClock>();
        services.logStream = &log;
        services.scale = host->scale();
        app = std::make_unique<Application>(std::move(services));
        app->window().makeKeyAndVisible();
        host->setRunLimit(kRunLimit);
    }
    // Ends run() from any thread: the window closes.
    static void quit() {
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    }
};

}  // namespace

TEST(WindowHost, PostsFromAWorkerWakeTheSleepingWindowAndRunInPostOrder) {
    WindowApp w(zvtest::VirtualDisplay::Kind::Xvfb);
    ASSERT_TRUE(w.host) << w.error;
    std::vector<int> ran;
    std::vector<std::thread::id> ranOn;
    std::promise<void> hostRunning;
    // Nothing else is due, so the host sleeps in SDL until something wakes it. The pause lets the
    // window's own start-up events pass first (they would wake the host too); it measures nothing.
    std::thread worker([&] {
        hostRunning.get_future().wait();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        for (int i = 0; i < 5; ++i) {
            w.app->runLoop().postFromAnyThread([&, i] {
                ran.push_back(i);
                ranOn.push_back(std::this_thread::get_id());
                if (i == 4) WindowApp::quit();
            });
        }
    });
    w.app->runLoop().post([&] { hostRunning.set_value(); });
    double started = w.app->clock().now();
    w.host->run(*w.app);
    worker.join();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(ranOn, std::vector<std::thread::id>(5, std::this_thread::get_id()));
    EXPECT_LT(w.app->clock().now() - started, kRunLimit) << "ended by the run limit: no wake";
    // The host is gone from the loop: a later post wakes nothing and waits for the next run.
    w.app->runLoop().postFromAnyThread([] {});
    EXPECT_TRUE(w.app->runLoop().takeForeignPosts());
}

TEST(WindowHost, MouseIsAFingerAndCtrlAddsTheMirroredOne) {
    // The dummy driver keeps the modifier state that the test sets; an X server would reset it.
    WindowApp w(zvtest::VirtualDisplay::Kind::Dummy);
    ASSERT_TRUE(w.host) << w.error;
    auto recorder = std::make_shared<TouchRecorder>(Rect{0, 0, 320, 480});
    w.app->window().addSubview(recorder);
    auto push = [](Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    };
    w.app->runLoop().post([&] {
        SDL_SetModState(KMOD_LCTRL);
        push(SDL_MOUSEBUTTONDOWN, 160, 240);
        push(SDL_MOUSEMOTION, 180, 240);
        push(SDL_MOUSEBUTTONUP, 180, 240);
        push(SDL_MOUSEMOTION, 200, 200);  // up: no finger
        WindowApp::quit();
    });
    w.host->run(*w.app);
    SDL_SetModState(KMOD_NONE);
    EXPECT_EQ(recorder->touches.str(), "down0(160,240) move0(180,240) down1(140,240) up1(140,240) up0(180,240) ");
}

// Fingers that waited in the queue while the loop was busy keep the times they were there at, so
// a fling measured from them has its real speed.
TEST(WindowHost, FingersKeepTheirOwnTimesThroughABusyLoop) {
    WindowApp w(zvtest::VirtualDisplay::Kind::Dummy);
    ASSERT_TRUE(w.host) << w.error;
    struct TimeRecorder : View {
        using View::View;
        std::vector<double> times;
        void touchBegan(const Touch& t) override { times.push_back(t.time); }
        void touchMoved(const Touch& t) override { times.push_back(t.time); }
        void touchEnded(const Touch& t) override { times.push_back(t.time); }
    };
    auto recorder = std::make_shared<TimeRecorder>(Rect{0, 0, 320, 480});
    w.app->window().addSubview(recorder);
    std::promise<void> busy;
    std::thread finger([&] {
        busy.get_future().wait();
        for (Uint32 type : {SDL_FINGERDOWN, SDL_FINGERMOTION, SDL_FINGERUP}) {
            SDL_Event e{};
            e.type = type;
            e.tfinger.touchId = 1;
            e.tfinger.x = 0.5f;
            e.tfinger.y = type == SDL_FINGERUP ? 0.7f : 0.5f;
            SDL_PushEvent(&e);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        WindowApp::quit();
    });
    // The loop blocks (as a pause does) while the finger moves.
    w.app->runLoop().post([&] {
        busy.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    });
    w.host->run(*w.app);
    finger.join();
    ASSERT_EQ(recorder->times.size(), 3u);
    EXPECT_NEAR(recorder->times[1] - recorder->times[0], 0.1, 0.05);
    EXPECT_NEAR(recorder->times[2] - recorder->times[1], 0.1, 0.05);
}
