/*
 * Sends touches through the app to a button in a visible window and checks the actions it fires,
 * its highlight and its current background picture. Each test, and each table case, builds a fresh
 * ButtonOnScreen, whose two recording targets write to one event list. A touch goes from the app
 * to the button, whose targets append to that list, and the test then compares it in order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestPlatform.h"
#include "platform/ui/Button.h"

using namespace zv;

namespace {

// The recording lambdas hold this, so the fixture has to stay where it was built. The window
// shares ownership of the button, so resetting the button member alone does not destroy it.
struct ButtonOnScreen {
    zvtest::TestPlatform platform;
    std::shared_ptr<Button> button = std::make_shared<Button>(Rect{100, 100, 100, 40});
    std::vector<std::string> events;

    ButtonOnScreen() {
        button->addTarget([this](Control&) { events.push_back("down"); }, kTouchDown);
        button->addTarget([this](Control&) { events.push_back("upInside"); }, kTouchUpInside);
        platform.app->window().addSubview(button);
        platform.app->window().makeKeyAndVisible();
    }
};

}  // namespace

TEST(ButtonEvents, TouchPathsAndTheirActions) {
    struct Step {
        char what;  // d down, m move, u up
        Point at;
    };
    // The button covers x 100 to 200 and y 100 to 140. So (150, 200) is 60 below it, (120, 110) is
    // inside again, and (50, 120) is 50 to its left.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> expected;
    } cases[] = {
        {"quick tap", {{'d', {150, 120}}, {'u', {150, 120}}}, {"down", "upInside"}},
        {"leaves before lifting", {{'d', {150, 120}}, {'m', {150, 200}}, {'u', {150, 200}}}, {"down"}},
        {"leaves and comes back",
         {{'d', {150, 120}}, {'m', {150, 200}}, {'m', {120, 110}}, {'u', {120, 110}}},
         {"down", "upInside"}},
        {"goes down beside it", {{'d', {50, 120}}, {'m', {150, 120}}, {'u', {150, 120}}}, {}},
    };
    for (const auto& c : cases) {
        ButtonOnScreen s;
        for (const auto& step : c.steps) {
            if (step.what == 'd') s.platform.app->touchDown(0, step.at);
            if (step.what == 'm') s.platform.app->touchMove(0, step.at);
            if (step.what == 'u') s.platform.app->touchUp(0, step.at);
        }
        EXPECT_EQ(s.events, c.expected) << c.name;
        EXPECT_FALSE(s.button->highlighted()) << c.name;
    }
}

TEST(ButtonEvents, HighlightedWhileTheFingerIsDownAndInside) {
    ButtonOnScreen s;
    // Both pictures have the same size and content; the checks compare pointers, so two separate
    // objects are enough to tell the states apart.
    auto normal = std::make_shared<Image>(CairoSurface::image(CAIRO_FORMAT_ARGB32, 4, 4), 1);
    auto pressed = std::make_shared<Image>(CairoSurface::image(CAIRO_FORMAT_ARGB32, 4, 4), 1);
    s.button->setBackgroundImage(normal, kStateNormal);
    s.button->setBackgroundImage(pressed, kStateHighlighted);
    s.platform.app->touchDown(0, {150, 120});
    EXPECT_TRUE(s.button->highlighted());
    EXPECT_EQ(s.button->currentBackgroundImage(), pressed);
    s.platform.app->touchMove(0, {150, 300});
    EXPECT_FALSE(s.button->highlighted());
    EXPECT_EQ(s.button->currentBackgroundImage(), normal);
    s.platform.app->touchUp(0, {150, 300});
}

TEST(ButtonEvents, MissingPictureLeavesThatStateBlank) {
    ButtonOnScreen s;
    auto normal = std::make_shared<Image>(CairoSurface::image(CAIRO_FORMAT_ARGB32, 4, 4), 1);
    s.button->setBackgroundImage(normal, kStateNormal);
    // An explicit null counts as this state's picture, so the button shows nothing while pressed
    // instead of falling back to the normal one.
    s.button->setBackgroundImage(nullptr, kStateHighlighted);
    s.platform.app->touchDown(0, {150, 120});
    EXPECT_EQ(s.button->currentBackgroundImage(), nullptr);
    s.platform.app->touchUp(0, {150, 120});
    EXPECT_EQ(s.events, (std::vector<std::string>{"down", "upInside"}));  // it still works
}

TEST(ButtonEvents, ActionMayRemoveItsOwnButton) {
    ButtonOnScreen s;
    std::weak_ptr<Button> weak = s.button;
    s.button->addTarget(
        [&s](Control& sender) {
            // The window and the fixture both own the button, and this action drops both. Whatever
            // calls the action must therefore keep the button alive until it returns.
            sender.removeFromSuperview();
            s.button.reset();
        },
        kTouchUpInside);
    s.platform.app->touchDown(0, {150, 120});
    s.platform.app->touchUp(0, {150, 120});
    EXPECT_EQ(s.events, (std::vector<std::string>{"down", "upInside"}));
    EXPECT_TRUE(weak.expired());  // out of the window and let go once its own action returned
}
