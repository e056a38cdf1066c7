/*
 * Checks screens presented over a navigation stack: what is drawn, who gets touches, which
 * callbacks and log lines come, and how a presentation ends. Presented views live in a layer of
 * the window, apart from the stack, which keeps its controllers. The presenter's link and the
 * "will" callbacks change within the call; a slide starts at the next commit and "did" follows
 * when it ends. Each screen has a plain colour of its own, so one pixel tells which is in front.
 */
#include <gtest/gtest.h>

#include "RecordingScreen.h"
#include "TestPlatform.h"
#include "platform/nav/NavigationController.h"
#include "platform/nav/PresentationSlot.h"

using namespace zv;
using zvtest::Events;
using zvtest::RecordingScreen;

namespace {

// Opaque ARGB values as read from the framebuffer, matching the colours that the screens are
// created with.
constexpr unsigned kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

// The log names a screen by its class, while the events use the name given at creation: the one
// created as "Second" is logged as RecordingScreen. Modal and Picker are separate classes so that
// their log lines can be told apart.
class Modal final : public RecordingScreen {
public:
    using RecordingScreen::RecordingScreen;
};
class Picker final : public RecordingScreen {
public:
    using RecordingScreen::RecordingScreen;
};

// A root screen (red) with a second one (green) pushed over it.
struct PushedStack {
    zvtest::TestPlatform platform;
    std::shared_ptr<Events> events = std::make_shared<Events>();
    std::shared_ptr<RecordingScreen> root =
        ViewController::create<RecordingScreen>(*platform.app, "Root", Color::rgba(1, 0, 0), events);
    std::shared_ptr<RecordingScreen> second =
        ViewController::create<RecordingScreen>(*platform.app, "Second", Color::rgba(0, 1, 0), events);
    std::shared_ptr<NavigationController> navigation = std::make_shared<NavigationController>(*platform.app, root);

    PushedStack() {
        navigation->setNavigationBarHidden(true);
        platform.app->window().addSubview(navigation->view());
        platform.app->window().makeKeyAndVisible();
        // Pushed before the first commit, so the tests start with the green screen settled on top;
        // the log and events of getting there are then dropped.
        navigation->pushViewController(second, false);
        platform.app->commit();
        platform.app->present();
        platform.takeLog();
        events->clear();
    }
    // T decides the name in the log and the argument decides the name in the events; the tests
    // pass matching ones where both are checked.
    template <class T = Modal>
    std::shared_ptr<T> screen(const char* name, Color color) {
        return ViewController::create<T>(*platform.app, name, color, events);
    }
    unsigned pixel(double x, double y) { return zvtest::pixelAt(platform.app->compositor().framebuffer(), x, y); }
    // Names the view that a touch at this point would reach, or gives "nothing" when the hit test
    // finds none.
    std::string hitKind(Point p) {
        View* hit = platform.app->window().hitTest(p);
        return hit ? hit->logName() : "nothing";
    }
    // Counts the views standing directly in the presentation layer; 0 means that nothing is left
    // over the stack.
    size_t presentations() { return platform.app->window().presentationLayer().subviews().size(); }
    Events takeEvents() { return std::exchange(*events, {}); }
};

}  // namespace

TEST(Presentation, CoversAPushedStackUntilDismissedThenWhatLayBelowShowsAndTakesTouchesAgain) {
    PushedStack s;
    auto modal = s.screen("Modal", Color::rgba(0, 0, 1));
    s.second->presentModalViewController(modal, false);
    s.platform.app->commit();
    s.platform.app->present();
    EXPECT_EQ(s.platform.takeLog(), "0.000 present Modal\n");
    EXPECT_EQ(s.takeEvents(), (Events{"Modal willAppear plain", "Modal didAppear plain"}));
    EXPECT_EQ(s.pixel(160, 100), kBlue);
    EXPECT_EQ(s.hitKind({160, 240}), "ModalButton");
    EXPECT_EQ(s.navigation->viewControllers().size(), 2u);  // the stack below is untouched
    EXPECT_EQ(modal->presentingViewController(), s.second.get());
    EXPECT_EQ(s.second->modalViewController(), modal.get());

    // A real tap at the same point confirms the hit test: the presented button counts it and the
    // one below does not.
    s.platform.tap({160, 240});
    EXPECT_EQ(modal->taps, 1);
    EXPECT_EQ(s.second->taps, 0);

    s.second->dismissModalViewControllerAnimated(true);
    s.platform.app->commit();
    EXPECT_EQ(s.platform.takeLog(), "0.000 dismiss Modal\n");
    EXPECT_EQ(s.takeEvents(), (Events{"Modal willDisappear animated"}));
    // The link is cut at the call, although the old screen can still be seen sliding away.
    EXPECT_EQ(s.second->modalViewController(), nullptr);
    // Halfway down the old look covers the lower half; the screen below shows above it.
    s.platform.wait(PresentationSlot::kSlideDuration / 2);
    EXPECT_EQ(s.pixel(160, 100), kGreen);
    EXPECT_EQ(s.pixel(160, 400), kBlue);
    // While it slides, touches are held back, as the phone does.
    EXPECT_EQ(s.hitKind({160, 240}), "presentation");
    s.platform.tap({160, 240});
    EXPECT_EQ(s.second->taps, 0);
    EXPECT_EQ(modal->taps, 1);
    EXPECT_TRUE(s.takeEvents().empty());

    // The two waits add up to 0.01 s more than the slide, so its end has been handled.
    s.platform.wait(PresentationSlot::kSlideDuration / 2 + 0.01);
    EXPECT_EQ(s.takeEvents(), (Events{"Modal didDisappear animated"}));
    EXPECT_EQ(s.presentations(), 0u);
    EXPECT_EQ(s.pixel(160, 400), kGreen);
    s.platform.tap({160, 240});
    EXPECT_EQ(s.second->taps, 1);
    // Neither the slide nor the tap held back during it may leave a timer in the run loop.
    EXPECT_TRUE(s.platform.app->runLoop().nextDue() == std::nullopt);  // nothing left waiting
}

TEST(Presentation, AnimatedPresentationSlidesUpAndAppearsOnceTheSlideHasEnded) {
    PushedStack s;
    auto modal = s.screen("Modal", Color::rgba(0, 0, 1));
    // As in an action: present, pause, then the iteration commits and the slide starts.
    s.second->presentModalViewController(modal, true);
    s.platform.app->sleepFor(0.38);
    s.platform.app->commit();
    // The commit starts the slide but does not complete the appearance: "did" has to wait for its
    // end.
    EXPECT_EQ(s.takeEvents(), (Events{"Modal willAppear animated"}));
    EXPECT_EQ(s.hitKind({160, 240}), "ModalButton");  // it takes touches at once, where it will be

    s.platform.wait(PresentationSlot::kSlideDuration / 2);
    EXPECT_EQ(s.pixel(160, 100), kGreen);  // still below the rising screen
    EXPECT_EQ(s.pixel(160, 400), kBlue);
    // Stops just short of the end, so that a callback sent too early is caught; the next wait
    // crosses it.
    s.platform.wait(PresentationSlot::kSlideDuration / 2 - 0.01);
    EXPECT_TRUE(s.takeEvents().empty());  // 0.01 s before the slide ends
    s.platform.wait(0.02);
    EXPECT_EQ(s.takeEvents(), (Events{"Modal didAppear animated"}));
    EXPECT_EQ(s.pixel(160, 100), kBlue);
    EXPECT_EQ(s.platform.takeLog(), "0.000 present Modal\n0.000 sleep 0.380\n");  // the slide logs nothing more
}

TEST(Presentation, APresentedScreenMayAddAWordToItsLogLine) {
    PushedStack s;
    auto picker = s.screen<Picker>("Picker", Color::rgba(0, 0, 1));
    picker->detail = "camera";
    s.second->presentModalViewController(picker, false);
    picker->dismissModalViewControllerAnimated(false);  // asked of the presented one, its presenter acts
    // The extra word stands on the present line and is not repeated when the screen is dismissed.
    EXPECT_EQ(s.platform.takeLog(), "0.000 present Picker camera\n0.000 dismiss Picker\n");
    // No commit has run since the presentation, so a plain dismissal empties the layer within the
    // call itself.
    EXPECT_EQ(s.presentations(), 0u);
}

TEST(Presentation, RefusedPresentationsChangeNothing) {
    PushedStack s;
    auto modal = s.screen("Modal", Color::rgba(0, 0, 1));
    auto other = s.screen("Other", Color::rgba(1, 1, 1));
    s.second->presentModalViewController(modal, false);
    s.platform.takeLog();
    s.takeEvents();

    // Three reasons to refuse, in the order of the log below: the presenter has a presented screen
    // already, the screen is presented by another, and the screen is part of the navigation stack.
    s.second->presentModalViewController(other, false);
    s.root->presentModalViewController(modal, false);
    s.root->presentModalViewController(s.second, false);
    EXPECT_EQ(s.platform.takeLog(),
              "0.000 log not presenting Modal: RecordingScreen presents Modal\n"
              "0.000 log not presenting Modal: it is on screen already\n"
              "0.000 log not presenting RecordingScreen: it is on screen already\n");
    EXPECT_TRUE(s.takeEvents().empty());
    EXPECT_EQ(s.presentations(), 1u);
    // The refused call from the root must not have taken the screen over from its first presenter.
    EXPECT_EQ(modal->presentingViewController(), s.second.get());
}

TEST(Presentation, DismissingTakesEverythingPresentedAboveWithIt) {
    PushedStack s;
    auto first = s.screen("Modal", Color::rgba(0, 0, 1));
    auto upper = s.screen<Picker>("Picker", Color::rgba(1, 1, 1));
    s.second->presentModalViewController(first, false);
    // Builds a chain, second presents first and first presents upper, so that dismissing from the
    // bottom has two levels to take away.
    first->presentModalViewController(upper, false);
    s.platform.app->commit();
    s.platform.app->present();
    EXPECT_EQ(s.presentations(), 2u);
    EXPECT_EQ(s.pixel(160, 100), kWhite);
    s.takeEvents();
    s.platform.takeLog();

    s.second->dismissModalViewControllerAnimated(true);
    s.platform.app->commit();
    // The log runs from the top of the chain downwards.
    EXPECT_EQ(s.platform.takeLog(), "0.000 dismiss Picker\n0.000 dismiss Modal\n");
    // The lower one leaves at once; only the top one slides.
    EXPECT_EQ(s.takeEvents(),
              (Events{"Picker willDisappear animated", "Modal willDisappear plain", "Modal didDisappear plain"}));
    s.platform.wait(PresentationSlot::kSlideDuration + 0.01);
    // The end of the slide brings the one callback still owed; the lower screen had both of its
    // own at the commit.
    EXPECT_EQ(s.takeEvents(), (Events{"Picker didDisappear animated"}));
    EXPECT_EQ(s.presentations(), 0u);
    EXPECT_EQ(s.pixel(160, 100), kGreen);
}

TEST(Presentation, EndsWithItsPresenter) {
    PushedStack s;
    auto modal = s.screen("Modal", Color::rgba(0, 0, 1));
    s.second->presentModalViewController(modal, false);
    // The stack lets the presenter go at the end of the iteration; its presentation goes with it.
    s.navigation->setViewControllers({s.root});
    // The test's own reference has to go too, or it would keep the presenter alive past the
    // commit.
    s.second.reset();
    // The stack still holds the presenter until the iteration ends, so its presentation is still
    // in place.
    EXPECT_EQ(s.presentations(), 1u);
    s.platform.app->commit();
    EXPECT_EQ(s.presentations(), 0u);
    // The test still owns the modal, which outlives its presenter; its link back has to be cleared
    // and not left pointing at a destroyed controller.
    EXPECT_EQ(modal->presentingViewController(), nullptr);
    s.platform.app->present();
    EXPECT_EQ(s.pixel(160, 100), kRed);
}
