#include <gtest/gtest.h>

#include "TestPlatform.h"

using namespace zv;

namespace {

struct Fade {
    zvtest::TestPlatform platform;
    std::shared_ptr<View> box = std::make_shared<View>(Rect{0, 0, 320, 480});

    Fade() {
        box->setBackgroundColor(Color::white());
        box->setAlpha(0);
        platform.app->window().addSubview(box);
        platform.app->window().makeKeyAndVisible();
        platform.app->present();
    }
    void fadeTo(double alpha) {
        AnimationBlocks& blocks = platform.app->animations();
        blocks.begin();
        blocks.setCurve(AnimationCurve::EaseInOut);
        blocks.setDuration(1.0);
        box->setAlpha(alpha);
        blocks.commit();
        platform.app->commit();  // the end of the action's iteration
    }
    double shownAlpha(double after) { return box->presentedState(platform.app->clock().now() + after).alpha; }
    // The red channel of the black window under a white box is the box's presented opacity.
    int red() {
        platform.app->present();
        return (zvtest::pixelAt(platform.app->compositor().framebuffer(), 160, 240) >> 16) & 0xFF;
    }
};

}  // namespace

TEST(AlphaFade, FadesInOverTheBlocksDurationWhileTheModelIsAtTheEnd) {
    Fade f;
    f.fadeTo(1);
    EXPECT_EQ(f.box->alpha(), 1);
    EXPECT_EQ(f.platform.takeLog(), "0.000 animate 1.000 easeInOut on View\n");
    EXPECT_EQ(f.shownAlpha(0), 0);
    EXPECT_NEAR(f.shownAlpha(0.5), 0.5, 1e-9);  // ease in and out: half way at half time
    EXPECT_LT(f.shownAlpha(0.2), 0.2);          // slow at the start
    EXPECT_EQ(f.red(), 0);
    f.platform.wait(0.5);
    EXPECT_NEAR(f.red(), 128, 2);
    f.platform.wait(0.6);
    EXPECT_EQ(f.red(), 255);
}

TEST(AlphaFade, FadesOutAndLetsTouchesThroughOnceAtZero) {
    Fade f;
    f.box->setAlpha(1);
    f.platform.app->present();
    EXPECT_EQ(f.platform.app->window().hitTest({100, 100}), f.box.get());
    f.fadeTo(0);
    f.platform.wait(0.5);
    EXPECT_NEAR(f.red(), 128, 2);
    EXPECT_NE(f.platform.app->window().hitTest({100, 100}), f.box.get());  // the model is at 0 already
    f.platform.wait(0.6);
    EXPECT_EQ(f.red(), 0);
}
