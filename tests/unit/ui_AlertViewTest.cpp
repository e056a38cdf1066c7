/*
 * Drives alerts on a whole test application: touches go in through the platform, and the results
 * are read from the delegate, the log, hit testing and framebuffer pixels. A shared setup puts a
 * screen with a button under the navigation view and shows alerts over it. The tests cover who
 * receives touches while an alert is up, how alerts stack over each other and over presented
 * screens, where the buttons stand, and what is drawn and logged. Most of them show an alert, tap
 * or dismiss it, and then look at what lies beneath.
 */
#include <gtest/gtest.h>

#include "RecordingScreen.h"
#include "TestPlatform.h"
#include "platform/nav/NavigationController.h"
#include "platform/ui/AlertView.h"

using namespace zv;
using zvtest::Events;

namespace {

// Keeps both callbacks in one list, so a test checks their order as well as the index.
struct Answers final : AlertViewDelegate {
    std::vector<std::string> calls;
    void alertViewClickedButtonAtIndex(AlertView&, int index) override {
        calls.push_back("clicked " + std::to_string(index));
    }
    void alertViewDidDismissWithButtonIndex(AlertView&, int index) override {
        calls.push_back("dismissed " + std::to_string(index));
    }
};

// A screen with a button in its middle, under the navigation view.
struct ScreenUnderAlerts {
    // Comes first because the root screen and the navigation controller are built from its app,
    // and members are constructed in declaration order.
    zvtest::TestPlatform platform;
    std::shared_ptr<Events> events = std::make_shared<Events>();
    std::shared_ptr<zvtest::RecordingScreen> root =
        ViewController::create<zvtest::RecordingScreen>(*platform.app, "Root", Color::rgba(0.8, 0.8, 0.8), events);
    std::shared_ptr<NavigationController> navigation = std::make_shared<NavigationController>(*platform.app, root);
    std::shared_ptr<Answers> answers = std::make_shared<Answers>();

    ScreenUnderAlerts() {
        navigation->setNavigationBarHidden(true);
        platform.app->window().addSubview(navigation->view());
        platform.app->window().makeKeyAndVisible();
        // Draws a frame with no alert in it, from which the dimming test takes its pixel for
        // comparison.
        platform.app->present();
    }
    std::shared_ptr<AlertView> show(std::string cancel, std::vector<std::string> others = {}) {
        auto alert = AlertView::make("Alert", "\nPlace added to your favourites!", answers, std::move(cancel),
                                     std::move(others));
        alert->show(platform.app->window());
        // Commits and presents before returning, so tests can read button frames and pixels or tap
        // at once.
        platform.app->commit();
        platform.app->present();
        return alert;
    }
    // The frames of the alert's buttons, by index.
    std::vector<Rect> buttonFrames(const AlertView& alert) {
        std::vector<Rect> out;
        // Relies on the buttons being the alert's only subviews, in index order; another subview
        // would shift the indexes.
        for (const auto& b : alert.subviews()) out.push_back(b->frame());
        return out;
    }
};

}  // namespace

TEST(AlertView, TakesEveryTouchUntilAButtonIsTappedAndTellsWhichOne) {
    ScreenUnderAlerts s;
    auto alert = s.show("Cancel", {"Delete"});
    // Taking the log also empties it, so the later check sees the button entry alone.
    EXPECT_EQ(s.platform.takeLog(), "0.000 alert \"Alert\" \"\\nPlace added to your favourites!\"\n");
    Rect panel = alert->panelFrame();
    // Anywhere on the screen, the button beneath included, the alert takes the touch.
    for (Point p : {Point{160, 240}, Point{2, 2}, Point{318, 478}, Point{panel.x + 5, panel.y + 5}}) {
        View* hit = s.platform.app->window().hitTest(p);
        ASSERT_NE(hit, nullptr);
        // The touch may land on the alert itself or on one of its buttons, but on nothing beneath.
        EXPECT_TRUE(hit == alert.get() || hit->superview() == alert.get()) << p.x << ", " << p.y;
        s.platform.tap(p);
    }
    EXPECT_EQ(s.root->taps, 0);
    EXPECT_TRUE(alert->visible());

    Rect deleteButton = s.buttonFrames(*alert).at(1);
    s.platform.tap(deleteButton.center());
    // The click is reported before the dismissal, both with the same index.
    EXPECT_EQ(s.answers->calls, (std::vector<std::string>{"clicked 1", "dismissed 1"}));
    EXPECT_EQ(s.platform.takeLog(), "0.000 alert-button 1 \"Delete\"\n");
    EXPECT_FALSE(alert->visible());
    // The same point was swallowed by the alert before; now it reaches the button of the root
    // screen, whose count goes from 0 to 1.
    s.platform.tap({160, 240});
    EXPECT_EQ(s.root->taps, 1);
}

// The alert has to stay on top although the picker was added later. Once it is dismissed, the same
// point belongs to the picker's button, which shows that the screen had really been presented
// underneath.
TEST(AlertView, StaysAboveEveryPresentedScreen) {
    ScreenUnderAlerts s;
    auto alert = s.show("OK");
    // The screen below presents while the alert is up, as a form that closes behind its alert does.
    s.root->presentModalViewController(
        ViewController::create<zvtest::RecordingScreen>(*s.platform.app, "Picker", Color::rgba(0, 0, 1), s.events),
        false);
    s.platform.app->commit();
    s.platform.app->present();
    View* hit = s.platform.app->window().hitTest({160, 240});
    EXPECT_TRUE(hit == alert.get() || hit->superview() == alert.get());
    s.platform.tap(s.buttonFrames(*alert).at(0).center());
    EXPECT_EQ(s.answers->calls, (std::vector<std::string>{"clicked 0", "dismissed 0"}));
    EXPECT_EQ(s.platform.app->window().hitTest({160, 240})->logName(), "PickerButton");
}

TEST(AlertView, ASecondAlertCoversTheFirstUntilItGoes) {
    ScreenUnderAlerts s;
    auto first = s.show("OK");
    auto second = s.show("OK");
    EXPECT_TRUE(first->hidden());
    // A point near the corner lies outside the panel and its buttons, so the hit is the alert view
    // itself and tells which of the two is on top.
    EXPECT_EQ(s.platform.app->window().hitTest({2, 2}), second.get());
    s.platform.tap(s.buttonFrames(*second).at(0).center());
    EXPECT_FALSE(first->hidden());
    EXPECT_EQ(s.platform.app->window().hitTest({2, 2}), first.get());
    // Dismissing the second alert must not clear the window's state, since the first is still
    // waiting for an answer.
    EXPECT_TRUE(s.platform.app->window().alertShowing());
}

// Index 0 is cancel in every layout, whatever its place: on the left in a row of two, at the
// bottom of a column of three. Code that reacts to an index can therefore ignore the layout.
TEST(AlertView, ButtonsStandInARowOfTwoOrAColumnWithCancelLast) {
    ScreenUnderAlerts s;
    auto one = s.show("OK");
    auto f1 = s.buttonFrames(*one);
    ASSERT_EQ(f1.size(), 1u);
    EXPECT_EQ(f1[0].width, AlertView::kPanelWidth - 22);
    // Each alert is dismissed before the next is shown, so the layouts are measured without
    // stacking.
    one->dismissWithClickedButtonIndex(0);

    auto two = s.show("Cancel", {"Save"});
    auto f2 = s.buttonFrames(*two);
    ASSERT_EQ(f2.size(), 2u);
    EXPECT_EQ(f2[0].y, f2[1].y);
    EXPECT_LT(f2[0].x, f2[1].x);  // cancel on the left
    two->dismissWithClickedButtonIndex(0);

    auto three = s.show("Cancel", {"One", "Two"});
    auto f3 = s.buttonFrames(*three);
    ASSERT_EQ(f3.size(), 3u);
    EXPECT_LT(f3[1].y, f3[2].y);
    EXPECT_LT(f3[2].y, f3[0].y);  // cancel at the bottom
    Rect panel = three->panelFrame();
    for (const Rect& f : f3) EXPECT_LE(f.maxY(), panel.maxY()) << "a button outside the panel";
    EXPECT_EQ(three->buttonTitleAtIndex(0), "Cancel");
    EXPECT_EQ(three->cancelButtonIndex(), 0);
}

TEST(AlertView, DimsWhatLiesBelowAndDrawsABluePanel) {
    ScreenUnderAlerts s;
    cairo_surface_t* fb = s.platform.app->compositor().framebuffer();
    unsigned before = zvtest::pixelAt(fb, 5, 5);
    auto alert = s.show("OK");
    unsigned after = zvtest::pixelAt(fb, 5, 5);
    // Compares the lowest colour byte, blue. The root's grey of 0.8 is about 204, so the dimmed
    // corner must be below about 153.
    EXPECT_LT(after & 0xFF, (before & 0xFF) * 3 / 4) << "the corner is not dimmed";
    Rect panel = alert->panelFrame();
    // Samples 5 units above the panel's bottom edge. Blue must exceed red by more than 40, so a
    // merely grey or dimmed area does not pass.
    unsigned body = zvtest::pixelAt(fb, static_cast<int>(panel.x + 30), static_cast<int>(panel.maxY() - 5));
    unsigned red = (body >> 16) & 0xFF, blue = body & 0xFF;
    EXPECT_GT(blue, red + 40) << std::hex << body;
}

// Quotes and line breaks are escaped, so one alert stays one log entry. The entry is there as soon
// as show returns, with no commit or present, and the empty delegate shows that an alert can be
// shown without one.
TEST(AlertView, ItsLogLineIsOneLineWhateverTheTexts) {
    ScreenUnderAlerts s;
    auto alert = AlertView::make("Say \"hi\"", "\nTwo\nlines", {}, "OK");
    alert->show(s.platform.app->window());
    EXPECT_EQ(s.platform.takeLog(), "0.000 alert \"Say \\\"hi\\\"\" \"\\nTwo\\nlines\"\n");
}
