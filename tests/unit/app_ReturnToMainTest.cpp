/*
 * Checks the order of events when a screen goes back to a main screen that replaces the whole
 * stack, including the screen whose action is still running. ReturningScreen does this from its
 * button; the test pushes it on a real navigation controller, taps it, and compares the log, the
 * stack and the running transition. The navigation controller has to stay reachable from the
 * screen until its action ends and be gone after that.
 */
#include <gtest/gtest.h>

#include "MainViewController.h"
#include "TestPlatform.h"
#include "platform/app/Application.h"

using namespace zv;

namespace {

// A screen that returns as every further screen does: a fresh main screen pushed over itself,
// the pause, its sound, then the transition on the navigation view, all in one action.
class ReturningScreen final : public ViewController {
public:
    using ViewController::ViewController;
    void viewDidLoad() override {
        // The button's centre is (50, 25), the point the test taps.
        auto cancel = std::make_shared<Button>(Rect{0, 0, 100, 50});
        cancel->setName("cancelButton");
        cancel->addTarget(this, &ReturningScreen::cancelAction, kTouchUpInside);
        view()->addSubview(cancel);
    }
    void cancelAction(Control&) {
        // Fetched before the push, to compare with what the screen still gives after the pause.
        NavigationController* navigation = navigationController();
        MainViewController::pushFresh(*navigation);
        app().sleepFor(0.38);
        app().playSound(app().bundle().resourcePath() + "/page-flip-7.wav");
        // A failed ASSERT returns from this function, so the next line is not reached with a
        // different or null controller.
        ASSERT_EQ(navigationController(), navigation) << "the stack let go of the screen mid-action";
        navigationController()->view()->layer().addAnimation({TransitionType::Reveal, TransitionSubtype::FromLeft, 1.0},
                                                             "animation");
    }
};

}  // namespace

TEST(ReturnToMain, FreshMainScreenPauseSoundThenTransitionOnTheLiveNavigationView) {
    zvtest::TestPlatform platform(1, ZV_DEFAULT_BUNDLE);
    auto navigation = std::make_shared<NavigationController>(*platform.app,
                                                             ViewController::create<MainViewController>(*platform.app));
    navigation->setNavigationBarHidden(true);
    platform.app->window().addSubview(navigation->view());
    platform.app->window().makeKeyAndVisible();
    platform.app->commit();

    // The second visit starts from the main screen the first one pushed, with a transition already
    // run on the same view.
    for (int visit = 0; visit < 2; ++visit) {
        // Held here so the screen can still be questioned after the stack has released it.
        auto returning = ViewController::create<ReturningScreen>(*platform.app);
        navigation->pushViewController(returning, false);
        platform.app->commit();
        platform.wait(2);
        platform.takeLog();
        double t = platform.app->now();

        platform.tap({50, 25});
        char expected[256];
        std::snprintf(expected, sizeof expected,
                      "%.3f push MainViewController plain\n%.3f sleep 0.380\n%.3f sound page-flip-7.wav\n"
                      "%.3f transition reveal fromLeft 1.000 on navigation\n",
                      t, t, t + 0.38, t + 0.38);
        EXPECT_EQ(platform.takeLog(), expected) << "visit " << visit;
        // The iteration is over: the returning screen is off the stack and lets go of it.
        EXPECT_EQ(returning->navigationController(), nullptr);
        ASSERT_EQ(navigation->viewControllers().size(), 1u);
        auto* fresh = dynamic_cast<MainViewController*>(navigation->topViewController());
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(fresh->view()->superview(), navigation->view().get());
        EXPECT_EQ(fresh->navigationController(), navigation.get());
        // No time is waited after the tap, so the 1 second reveal is still running.
        ASSERT_TRUE(navigation->view()->runningTransition());
        EXPECT_EQ(navigation->view()->runningTransition()->transition().type, TransitionType::Reveal);
    }
}
