/*
 * Checks how layer transitions and animation blocks look over time by reading framebuffer pixels
 * and the platform's event log. Each test builds its own BoxOnScreen, changes views, calls the
 * app's commit() and then moves time on with wait(). The tests read pixels straight after wait(),
 * so they rely on it to bring the framebuffer up to date. Changes made before commit() form one
 * step, and the old look is what was last shown.
 */
#include <gtest/gtest.h>

#include "TestPlatform.h"
#include "platform/ui/View.h"

using namespace zv;

namespace {

// Starts each test from a red box that has already been committed and presented, so a later change
// has an old look to animate from.
struct BoxOnScreen {
    zvtest::TestPlatform platform;
    std::shared_ptr<View> box = std::make_shared<View>(Rect{0, 0, 320, 480});

    BoxOnScreen() {
        box->setName("box");
        box->setBackgroundColor(Color::rgba(1, 0, 0));
        platform.app->window().addSubview(box);
        platform.app->window().makeKeyAndVisible();
        platform.app->commit();
        platform.app->present();
        // Drops the entries that setup logged, because the tests compare the whole log text.
        platform.takeLog();
    }
    unsigned pixel(int x, int y) { return zvtest::pixelAt(platform.app->compositor().framebuffer(), x, y); }
    // Pixels are 0xAARRGGBB: 0xFF0000FF gives red 0 and blue 255.
    int red(int x, int y) { return (pixel(x, y) >> 16) & 0xFF; }
    int green(int x, int y) { return (pixel(x, y) >> 8) & 0xFF; }
    int blue(int x, int y) { return pixel(x, y) & 0xFF; }
};

}  // namespace

TEST(Transitions, StartWhenTheActionHasReturnedAndAnimateOldToNew) {
    BoxOnScreen s;
    // One action: change, add the transition, then block for a pause.
    s.box->setBackgroundColor(Color::rgba(0, 0, 1));
    s.box->layer().addAnimation({TransitionType::Fade, TransitionSubtype::FromLeft, 1.0}, "animation");
    // The action blocks after adding the transition, so the log can tell the time of adding
    // (0.000) from the time of starting (0.380).
    s.platform.app->sleepFor(0.38);
    s.platform.app->commit();
    EXPECT_EQ(s.platform.takeLog(), "0.000 sleep 0.380\n0.380 transition fade fromLeft 1.000 on box\n");
    s.platform.app->present();
    EXPECT_EQ(s.red(10, 10), 255);  // progress 0 at the commit: still the old look
    s.platform.wait(0.5);
    // Halfway through one second the mix is 255 * 0.5, about 128, for both the old red and the new
    // blue.
    EXPECT_NEAR(s.red(10, 10), 128, 3);
    EXPECT_NEAR(s.blue(10, 10), 128, 3);
    s.platform.wait(0.6);
    EXPECT_EQ(s.pixel(10, 10), 0xFF0000FFu);  // live drawing again
}

TEST(Transitions, NewOneUnderTheSameKeyReplacesTheRunningOne) {
    BoxOnScreen s;
    s.box->setBackgroundColor(Color::rgba(0, 0, 1));
    s.box->layer().addAnimation({TransitionType::Fade, TransitionSubtype::FromLeft, 1.0}, "animation");
    s.platform.app->commit();
    s.platform.wait(0.5);
    // Kept as an exact pixel value, because the second transition must start from this mix and not
    // from plain red or blue.
    unsigned halfway = s.pixel(10, 10);

    s.box->setBackgroundColor(Color::rgba(0, 1, 0));
    s.box->layer().addAnimation({TransitionType::MoveIn, TransitionSubtype::FromRight, 1.0}, "animation");
    s.platform.app->commit();
    // Stops the test here if nothing runs, since the next line dereferences the result.
    ASSERT_TRUE(s.box->runningTransition());
    EXPECT_EQ(s.box->runningTransition()->transition().type, TransitionType::MoveIn);
    s.platform.wait(0.5);
    // The old look is the half-faded one as it was last shown; the green slides in from the right.
    EXPECT_EQ(s.pixel(10, 240), halfway);
    // The probes at x 10 and 310 lie near opposite edges, so they hold for a wide range of
    // progress and not just for exactly half.
    EXPECT_EQ(s.green(310, 240), 255);
    s.platform.wait(0.6);
    EXPECT_EQ(s.pixel(10, 240), 0xFF00FF00u);
}

TEST(Transitions, NewViewSlidesInOverWhatLiesBeneath) {
    BoxOnScreen s;
    auto panel = std::make_shared<View>(Rect{0, 0, 320, 480});
    panel->setName("panel");
    panel->setBackgroundColor(Color::rgba(0, 0, 1));
    s.platform.app->window().addSubview(panel);
    // The panel has never been shown, so it has no old look of its own and the box must stay
    // visible until the panel covers it.
    panel->layer().addAnimation({TransitionType::MoveIn, TransitionSubtype::FromRight, 0.2}, "animation");
    s.platform.app->commit();
    s.platform.wait(0.1);
    EXPECT_EQ(s.pixel(10, 240), 0xFFFF0000u);   // the box beneath, not yet covered
    EXPECT_EQ(s.pixel(310, 240), 0xFF0000FFu);  // the panel coming in
    s.platform.wait(0.2);
    EXPECT_EQ(s.pixel(10, 240), 0xFF0000FFu);
}

TEST(Transitions, AnimationBlockShowsEndValuesToTouchesAtOnce) {
    BoxOnScreen s;
    auto& blocks = s.platform.app->animations();
    // Property changes between begin() and the block's commit() are animated with the block's
    // duration.
    blocks.begin("fade");
    blocks.setDuration(1.0);
    s.box->setAlpha(0);
    blocks.commit();
    s.platform.app->commit();
    EXPECT_EQ(s.platform.takeLog(), "0.000 animate 1.000 easeInOut on box\n");
    // The model already holds alpha 0, so touches pass through the box at once.
    EXPECT_EQ(s.platform.app->window().hitTest({10, 10}), &s.platform.app->window());
    s.platform.wait(0.5);
    EXPECT_NEAR(s.red(10, 10), 128, 3);  // halfway on the ease-in-out curve
    s.platform.wait(0.6);
    // With alpha at 0 the box adds nothing, which leaves opaque black.
    EXPECT_EQ(s.pixel(10, 10), 0xFF000000u);
}

TEST(Transitions, AnIdleTouchDrawsNothing) {
    BoxOnScreen s;
    s.box->setUserInteractionEnabled(false);
    // Taken before the tap, so that one extra frame drawn during the five seconds would change the
    // count.
    unsigned frames = s.platform.app->compositor().framesDrawn();
    s.platform.tap({10, 10});
    s.platform.wait(5);
    EXPECT_EQ(s.platform.app->compositor().framesDrawn(), frames);
    // No further frame is scheduled either, so the count would not rise later.
    EXPECT_FALSE(s.platform.app->compositor().nextFrameTime());
}

TEST(Transitions, BlockTurnsAViewRigidlyIntoPlace) {
    BoxOnScreen s;
    auto photo = std::make_shared<View>(Rect{0, 0, 320, 480});
    photo->setName("photo");
    s.platform.app->window().addSubview(photo);
    s.platform.app->present();
    auto& blocks = s.platform.app->animations();
    blocks.begin("View Flip");
    blocks.setDuration(0.5);
    blocks.setCurve(AnimationCurve::EaseInOut);
    photo->setTransform(Transform::identity());
    // The second transform replaces the first within the same block, and together with bounds and
    // center it gives a single log entry.
    photo->setTransform(Transform::rotation(M_PI / 2));
    photo->setBounds({0, 0, 480, 320});
    photo->setCenter({160, 240});
    blocks.commit();
    s.platform.app->commit();
    EXPECT_EQ(s.platform.takeLog(), "0.000 animate 0.500 easeInOut on photo\n");
    // Bounds of 480x320 turned a quarter become 320x480 around the center (160, 240), so x is 160
    // - 320 / 2 = 0.
    Rect frame = photo->frame();  // the model is at the end at once
    EXPECT_NEAR(frame.x, 0, 1e-9);
    EXPECT_NEAR(frame.width, 320, 1e-9);
    EXPECT_NEAR(frame.height, 480, 1e-9);

    // The block began at 0.000 and lasts 0.5, so 0.25 is the midpoint: 45 degrees, and a width of
    // (320 + 480) / 2 = 400.
    PresentedState half = photo->presentedState(0.25);
    EXPECT_NEAR(std::atan2(half.transform.b, half.transform.a), M_PI / 4, 1e-9);
    // Blending the matrix entries one by one would give a = b = 0.5 and a length of about 0.71, a
    // visibly smaller photo.
    EXPECT_NEAR(std::hypot(half.transform.a, half.transform.b), 1, 1e-9);  // no shrinking on the way
    EXPECT_NEAR(half.bounds.width, 400, 1e-9);
    PresentedState end = photo->presentedState(0.5);
    // Compared without a tolerance: the last state has to land on the final bounds exactly.
    EXPECT_EQ(end.bounds, (Rect{0, 0, 480, 320}));
    s.platform.wait(0.6);
    EXPECT_FALSE(photo->animation());
}

TEST(Transitions, ClearPartsOfASnapshotStayClear) {
    BoxOnScreen s;
    auto overlay = std::make_shared<View>(Rect{0, 0, 320, 480});  // clear, with one small opaque child
    overlay->setName("overlay");
    auto badge = std::make_shared<View>(Rect{0, 0, 40, 40});
    badge->setBackgroundColor(Color::rgba(0, 0, 1));
    overlay->addSubview(badge);
    s.platform.app->window().addSubview(overlay);
    overlay->layer().addAnimation({TransitionType::Fade, TransitionSubtype::FromLeft, 1.0}, "animation");
    s.platform.app->commit();
    s.platform.wait(0.5);
    // An exact match, since a snapshot with an opaque background would tint this pixel halfway
    // through the fade.
    EXPECT_EQ(s.pixel(200, 300), 0xFFFF0000u);  // the box beneath shows through the clear part
    EXPECT_NEAR(s.blue(10, 10), 128, 3);        // the badge fades in
}
