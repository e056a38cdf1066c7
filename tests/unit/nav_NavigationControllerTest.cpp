/*
 * Drives a navigation controller in a test application and checks its view tree, its log, the
 * appearance callbacks and the moment a removed controller is detached. Both fixtures show the
 * root, commit and present once, then empty the log, so each test starts from a settled screen.
 * The stack changes within the call itself, while a slide starts at the next commit and runs on
 * the platform's clock. That clock moves when a test waits or sleeps, and it stamps the log lines.
 */
#include <gtest/gtest.h>

#include <functional>

#include "RecordingScreen.h"
#include "TestPlatform.h"
#include "platform/nav/NavigationController.h"

using namespace zv;

namespace {

class Screen final : public ViewController {
public:
    using ViewController::ViewController;
    void viewDidLoad() override {
        ++loads;
        // Has to be read during the load: afterwards the view is put into the tree, and the order
        // of the two could no longer be told.
        shownWhenLoaded = view()->superview() != nullptr;
    }
    int loads = 0;
    bool shownWhenLoaded = false;
};

struct Stack {
    // Declared first because root and navigation are built from its app; being first, it is also
    // destroyed last.
    zvtest::TestPlatform platform;
    std::shared_ptr<Screen> root = ViewController::create<Screen>(*platform.app);
    std::shared_ptr<NavigationController> navigation = std::make_shared<NavigationController>(*platform.app, root);

    Stack() {
        // Without the bar a screen gets the whole 320 x 480 window, which the frame check below
        // counts on.
        navigation->setNavigationBarHidden(true);
        platform.app->window().addSubview(navigation->view());
        platform.app->window().makeKeyAndVisible();
        platform.app->commit();
        platform.app->present();
        platform.takeLog();
    }
};

}  // namespace

TEST(NavigationController, ViewLoadsOnceBeforeItFirstShows) {
    Stack s;
    EXPECT_EQ(s.root->loads, 1);
    EXPECT_FALSE(s.root->shownWhenLoaded);
    auto next = ViewController::create<Screen>(*s.platform.app);
    EXPECT_FALSE(next->isViewLoaded());
    // The test holds next as well, so the pop does not destroy it and the second push meets a view
    // that is loaded already.
    s.navigation->pushViewController(next, false);
    s.navigation->popViewControllerAnimated(false);
    s.navigation->pushViewController(next, false);
    EXPECT_EQ(next->loads, 1);
    EXPECT_EQ(next->view()->frame(), (Rect{0, 0, 320, 480}));
    EXPECT_EQ(s.navigation->view()->subviews().size(), 1u);  // only the top screen is in the tree
}

TEST(NavigationController, AnimatedPushSlidesWithoutALayerTransitionOfItsOwn) {
    Stack s;
    s.navigation->pushViewController(ViewController::create<Screen>(*s.platform.app), true);
    s.platform.app->commit();
    EXPECT_EQ(s.platform.takeLog(), "0.000 push Screen animated\n");
    ASSERT_TRUE(s.navigation->view()->runningTransition());
    EXPECT_EQ(s.navigation->view()->runningTransition()->transition().type, TransitionType::Push);

    // One second outlasts the slide, so a transition found after the next push could not be left
    // over from the first.
    s.platform.wait(1);
    s.navigation->pushViewController(ViewController::create<Screen>(*s.platform.app), false);
    s.platform.app->commit();
    EXPECT_EQ(s.platform.takeLog(), "1.000 push Screen plain\n");
    EXPECT_FALSE(s.navigation->view()->runningTransition());
}

TEST(NavigationController, NeverPopsTheRoot) {
    Stack s;
    // A pop with one controller left returns null and changes nothing; it does not even write a
    // log line.
    EXPECT_EQ(s.navigation->popViewControllerAnimated(false), nullptr);
    EXPECT_EQ(s.navigation->viewControllers().size(), 1u);
    EXPECT_EQ(s.platform.takeLog(), "");
}

namespace {

using zvtest::Events;
using zvtest::RecordingScreen;

struct RecordedStack {
    zvtest::TestPlatform platform;
    // Both screens write into this one list, so the order of callbacks between them can be
    // checked, not just the order within each.
    std::shared_ptr<Events> events = std::make_shared<Events>();
    std::shared_ptr<RecordingScreen> root =
        ViewController::create<RecordingScreen>(*platform.app, "Root", Color::rgba(1, 0, 0), events);
    std::shared_ptr<RecordingScreen> next =
        ViewController::create<RecordingScreen>(*platform.app, "Next", Color::rgba(0, 1, 0), events);
    std::shared_ptr<NavigationController> navigation = std::make_shared<NavigationController>(*platform.app, root);

    RecordedStack() {
        navigation->setNavigationBarHidden(true);
        platform.app->window().addSubview(navigation->view());
        platform.app->window().makeKeyAndVisible();
        platform.app->commit();
        platform.app->present();
        // Drops what the root recorded while it was first shown.
        events->clear();
        platform.takeLog();
    }
    // Hands over the events and leaves the list empty, so each check sees what happened since the
    // one before.
    Events take() { return std::exchange(*events, {}); }
};

// Length of a push or pop slide in seconds. The test below looks at 0.34, when nothing may have
// come, and again at 0.36.
constexpr double kSlide = 0.35;

}  // namespace

// In an animated change the two "will" callbacks come at once and the two "did" callbacks when the
// slide ends; in a plain one the four come together. In each pair the leaving screen is told
// before the arriving one.
TEST(NavigationController, AppearanceCallbacksFollowEachChangeOfTheTop) {
    struct Case {
        const char* what;
        bool startOnNext;  // Next pushed (plain) before the change
        std::function<void(RecordedStack&)> change;
        Events atOnce;
        Events afterSlide;
    } cases[] = {
        {"animated push",
         false,
         [](RecordedStack& s) { s.navigation->pushViewController(s.next, true); },
         {"Root willDisappear animated", "Next willAppear animated"},
         {"Root didDisappear animated", "Next didAppear animated"}},
        {"plain push",
         false,
         [](RecordedStack& s) { s.navigation->pushViewController(s.next, false); },
         {"Root willDisappear plain", "Next willAppear plain", "Root didDisappear plain", "Next didAppear plain"},
         {}},
        {"animated pop",
         true,
         [](RecordedStack& s) { s.navigation->popViewControllerAnimated(true); },
         {"Next willDisappear animated", "Root willAppear animated"},
         {"Next didDisappear animated", "Root didAppear animated"}},
        {"new stack",
         true,
         [](RecordedStack& s) { s.navigation->setViewControllers({s.root}); },
         {"Next willDisappear plain", "Root willAppear plain", "Next didDisappear plain", "Root didAppear plain"},
         {}},
    };
    for (auto& c : cases) {
        RecordedStack s;
        if (c.startOnNext) {
            // Brings Next to the top for the cases that leave it, and throws away the callbacks of
            // that push.
            s.navigation->pushViewController(s.next, false);
            s.platform.app->commit();
            s.take();
        }
        c.change(s);
        // The action pauses before it returns; the slide starts at the commit after it.
        s.platform.app->sleepFor(0.38);
        s.platform.app->commit();
        EXPECT_EQ(s.take(), c.atOnce) << c.what;
        s.platform.wait(kSlide - 0.01);
        EXPECT_TRUE(s.take().empty()) << c.what << ": before the slide has ended";
        s.platform.wait(0.02);
        EXPECT_EQ(s.take(), c.afterSlide) << c.what;
        // No timer may stay behind once the change is complete.
        EXPECT_EQ(s.platform.app->runLoop().nextDue(), std::nullopt) << c.what;
    }
}

TEST(NavigationController, ANewChangeDeliversTheRunningSlidesCallbacksFirst) {
    RecordedStack s;
    s.navigation->pushViewController(s.next, true);
    s.platform.app->commit();
    s.take();
    // 0.1 s into a slide of 0.35 s, so the push is still running when the pop comes.
    s.platform.wait(0.1);
    s.navigation->popViewControllerAnimated(false);
    // The push is finished first, and its late callbacks still say animated; then the four of the
    // plain pop follow. Each screen thus gets its "did" before its next "will".
    EXPECT_EQ(s.take(), (Events{"Root didDisappear animated", "Next didAppear animated", "Next willDisappear plain",
                                "Root willAppear plain", "Next didDisappear plain", "Root didAppear plain"}));
    s.platform.wait(1);
    // The slide that was cut short must not deliver its callbacks a second time when its end would
    // have come.
    EXPECT_TRUE(s.take().empty());
}

TEST(NavigationController, AControllerTakenOffKeepsItsNavigationControllerUntilTheIterationEnds) {
    struct Case {
        const char* what;
        std::function<void(RecordedStack&)> takeOff;
    } cases[] = {
        {"pop", [](RecordedStack& s) { s.navigation->popViewControllerAnimated(false); }},
        {"new stack", [](RecordedStack& s) { s.navigation->setViewControllers({s.root}); }},
    };
    for (auto& c : cases) {
        RecordedStack s;
        s.navigation->pushViewController(s.next, false);
        s.platform.app->commit();
        c.takeOff(s);
        // Until the commit, code still running in the removed controller can reach the navigation
        // controller; the commit then clears the link.
        EXPECT_EQ(s.next->navigationController(), s.navigation.get()) << c.what;
        s.platform.app->commit();
        EXPECT_EQ(s.next->navigationController(), nullptr) << c.what;
        EXPECT_EQ(s.root->navigationController(), s.navigation.get()) << c.what;
    }
    // One that comes back before the commit stays attached.
    RecordedStack s;
    // Three changes without a commit between them. The detaching left over from the second must
    // take into account that Next is back on the stack when the commit comes.
    s.navigation->pushViewController(s.next, false);
    s.navigation->setViewControllers({s.root});
    s.navigation->pushViewController(s.next, false);
    s.platform.app->commit();
    EXPECT_EQ(s.next->navigationController(), s.navigation.get());
}
