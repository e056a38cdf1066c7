/*
 * Checks the timing curves twice: as plain functions against worked-out values, then through an
 * animation block that moves a view. The second test reads positions from presentedState() at
 * chosen times, with no need to move the clock.
 */
#include <gtest/gtest.h>

#include "TestPlatform.h"
#include "platform/animation/ViewAnimation.h"
#include "platform/ui/View.h"

using namespace zv;

// The expected values at a quarter are 0.25² = 0.0625 for ease in, 1 - 0.75² = 0.4375 for ease
// out, and 3 * 0.25² - 2 * 0.25³ = 0.15625 for both.
TEST(AnimationCurve, ShapesOfTheCurves) {
    struct Case {
        AnimationCurve curve;
        double atQuarter, atHalf;
    } cases[] = {
        {AnimationCurve::Linear, 0.25, 0.5},
        {AnimationCurve::EaseIn, 0.0625, 0.25},  // slow away, fast at the end
        {AnimationCurve::EaseOut, 0.4375, 0.75},
        {AnimationCurve::EaseInOut, 0.15625, 0.5},
    };
    for (const auto& c : cases) {
        std::string name(curveName(c.curve));
        // The ends are compared exactly, so an animation starts and finishes on its values without
        // a jump.
        EXPECT_EQ(applyCurve(c.curve, 0), 0) << name;
        EXPECT_EQ(applyCurve(c.curve, 1), 1) << name;
        EXPECT_NEAR(applyCurve(c.curve, 0.25), c.atQuarter, 1e-12) << name;
        EXPECT_NEAR(applyCurve(c.curve, 0.5), c.atHalf, 1e-12) << name;
        EXPECT_EQ(applyCurve(c.curve, -1), 0) << name;  // clamped outside the animation
        EXPECT_EQ(applyCurve(c.curve, 2), 1) << name;
        double last = 0;
        // No curve may run backwards between its ends.
        for (double t = 0.01; t <= 1; t += 0.01) {
            EXPECT_GE(applyCurve(c.curve, t), last) << name << " at " << t;
            last = applyCurve(c.curve, t);
        }
    }
}

TEST(AnimationCurve, EaseInBlockMovesSlowlyAtFirst) {
    zvtest::TestPlatform platform;
    auto box = std::make_shared<View>(Rect{0, 0, 100, 100});
    box->setName("box");
    platform.app->window().addSubview(box);
    platform.app->window().makeKeyAndVisible();
    platform.app->present();
    auto& blocks = platform.app->animations();
    blocks.begin();
    blocks.setDuration(1);
    blocks.setCurve(AnimationCurve::EaseIn);
    box->setCenter({150, 50});
    blocks.commit();
    platform.app->commit();
    EXPECT_EQ(platform.takeLog(), "0.000 animate 1.000 easeIn on box\n");
    EXPECT_NEAR(box->presentedState(0.5).center.x, 50 + 100 * 0.25, 1e-9);
    // 0.9² = 0.81, so the centre has come from 50 to 131 of the way to 150.
    EXPECT_NEAR(box->presentedState(0.9).center.x, 50 + 100 * 0.81, 1e-9);
}
