/*
 * Runs the app from launch on a test platform, drives it with touches, and checks the plan screen
 * through the event log, the scroll view's state and framebuffer pixels. LayoutScreen fills a
 * bundle, launches the delegate, taps past the first screen and empties the log, so a test
 * compares only what its own taps add. The plan screen has to be opened before screen() or plan()
 * is used, because those take whatever view controller is on top.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>

#include "MainViewController.h"
#include "OverViewController.h"
#include "TestPlatform.h"
#include "ZarvelloAppDelegate.h"

using namespace zv;

namespace {

constexpr Point kLayoutButton{240, 319};
constexpr Point kBackButton{22, 26};

// The app opened on its layout screen, on a bundle whose 900 x 1200 plan is grey with a red
// 10-point square in its top-left corner.
struct LayoutScreen {
    zvtest::TestPlatform platform;
    std::shared_ptr<ZarvelloAppDelegate> delegate = std::make_shared<ZarvelloAppDelegate>();

    explicit LayoutScreen(bool withPlan = true) {
        if (withPlan) writePlan();
        for (const char* sound : {"2.wav", "click_off.wav", "page-flip-7.wav"}) platform.bundle.writeText(sound, "");
        platform.app->launch(delegate);
        platform.tap({150, 328});  // agree
        platform.wait(1.5);
        // Taking the log also empties it. The clock then stands at 1.880, the time the first test
        // expects: 0.380 from launch and the agree tap, plus the 1.5 waited above.
        platform.takeLog();
    }
    void writePlan() {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 900, 1200);
        cairo_t* cr = cairo_create(s);
        cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_rectangle(cr, 0, 0, 10, 10);
        cairo_fill(cr);
        cairo_destroy(cr);
        cairo_surface_write_to_png(s, (platform.bundle.path / "layout.png").c_str());
        cairo_surface_destroy(s);
    }
    void open() {
        platform.tap(kLayoutButton);
        platform.wait(1.5);
    }
    OverViewController& screen() {
        // The reference cast throws std::bad_cast when another kind of screen is on top, so a test
        // that failed to open the plan stops here.
        return dynamic_cast<OverViewController&>(*delegate->navigationController()->topViewController());
    }
    ScrollView& plan() { return *screen().contentView; }
    unsigned pixel(int x, int y) { return zvtest::pixelAt(platform.app->compositor().framebuffer(), x, y); }

    // Fingers moving one step a display frame, then resting before they lift, so nothing glides on.
    void move(std::vector<Point> from, std::vector<Point> to, double seconds) {
        // A finger keeps the id i + 1 from down to up. Both vectors must have the same length,
        // since to is indexed with from's count.
        for (size_t i = 0; i < from.size(); ++i) platform.app->touchDown(static_cast<int>(i) + 1, from[i]);
        // Rounds down: 0.5 seconds gives 30 steps, and t below ends at exactly 1, so the fingers
        // arrive at their targets.
        int steps = static_cast<int>(seconds * 60);
        for (int k = 1; k <= steps; ++k) {
            platform.wait(1.0 / 60);
            double t = static_cast<double>(k) / steps;
            for (size_t i = 0; i < from.size(); ++i)
                platform.app->touchMove(static_cast<int>(i) + 1,
                                        {from[i].x + (to[i].x - from[i].x) * t, from[i].y + (to[i].y - from[i].y) * t});
        }
        platform.wait(0.2);
        for (size_t i = 0; i < to.size(); ++i) platform.app->touchUp(static_cast<int>(i) + 1, to[i]);
        platform.wait(1);
    }
    void pinch(Point centre, double factor) {
        // Only the distance between the fingers changes, from 100 to 100 * factor, so the centre
        // should hold still. About x = 160 a factor of 3 takes them from 110 and 210 to 10 and
        // 310, still within the plan's frame of 5 to 315.
        move({{centre.x - 50, centre.y}, {centre.x + 50, centre.y}},
             {{centre.x - 50 * factor, centre.y}, {centre.x + 50 * factor, centre.y}}, 0.5);
    }
    // The plan's own point (at scale 1) that lies under a screen point.
    Point planPointAt(Point screenPoint) {
        ScrollView& view = plan();
        Point offset = view.contentOffset();
        double scale = view.zoomScale();
        // With offset (300, 400) and scale 1, the screen point (160, 265) gives (160 - 5 + 300,
        // 265 - 50 + 400) = (455, 615). At scale 2 the same plan point needs the offset (755,
        // 1015).
        return {(screenPoint.x - view.frame().x + offset.x) / scale,
                (screenPoint.y - view.frame().y + offset.y) / scale};
    }
};

}  // namespace

TEST(LayoutScreen, OpensWithAPlainPushThePauseTheSoundAndARevealFromTheRight) {
    LayoutScreen layout;
    layout.platform.tap(kLayoutButton);
    EXPECT_EQ(layout.platform.takeLog(),
              "1.880 sound click_off.wav\n"
              "1.880 push OverViewController plain\n"
              "1.880 sleep 0.380\n"
              "2.260 sound 2.wav\n"
              "2.260 transition reveal fromRight 1.000 on navigation\n");
    layout.platform.wait(1.5);
    ScrollView& plan = layout.plan();
    EXPECT_EQ(plan.frame(), (Rect{5, 50, 310, 430}));
    EXPECT_EQ(plan.zoomScale(), 1);
    EXPECT_EQ(plan.minimumZoomScale(), 0.5);
    EXPECT_EQ(plan.maximumZoomScale(), 2);
    EXPECT_EQ(plan.contentSize(), (Size{900, 1200}));
    EXPECT_EQ(plan.contentOffset(), (Point{0, 0}));
    // The plan's own top-left corner at the window's: red from (5, 50), the screen's black outside.
    EXPECT_EQ(layout.pixel(5, 50), 0xFFFF0000u);
    EXPECT_EQ(layout.pixel(14, 59), 0xFFFF0000u);
    EXPECT_EQ(layout.pixel(15, 60), 0xFF808080u);
    EXPECT_EQ(layout.pixel(4, 50), 0xFF000000u);
    EXPECT_EQ(layout.pixel(5, 49), 0xFF000000u);
}

TEST(LayoutScreen, PinchesStopAtHalfAndTwiceWithThePointUnderTheFingersKept) {
    struct Case {
        const char* what;
        double factor;
        double scale;
    } cases[] = {
        {"spread far past the top", 3, 2},
        {"closed far past the bottom", 0.1, 0.5},
        {"within the limits", 1.5, 1.5},
    };
    for (const auto& c : cases) {
        LayoutScreen layout;
        layout.open();
        // Starting well inside the plan keeps its edges out of the result: even at scale 0.5 the
        // offset needed is (72.5, 92.5), within the (140, 170) that the 450 x 600 content allows.
        layout.plan().setContentOffset({300, 400});
        Point centre{160, 265};
        Point under = layout.planPointAt(centre);
        layout.pinch(centre, c.factor);
        EXPECT_DOUBLE_EQ(layout.plan().zoomScale(), c.scale) << c.what;
        Point after = layout.planPointAt(centre);
        EXPECT_NEAR(after.x, under.x, 1e-6) << c.what;
        EXPECT_NEAR(after.y, under.y, 1e-6) << c.what;
        EXPECT_NEAR(layout.plan().contentSize().width, 900 * c.scale, 1e-6) << c.what;
    }
}

TEST(LayoutScreen, ADragMovesThePlanWithTheFingerOnceItPassesTheSlop) {
    LayoutScreen layout;
    layout.open();
    layout.move({{200, 400}}, {{100, 200}}, 0.5);
    Point offset = layout.plan().contentOffset();
    EXPECT_NEAR(offset.y, 2 * offset.x, 1e-9);  // along the finger's way
    // The finger travels about 223.6 points in steps of about 7.5, so it may cross the slop
    // partway through a step; the bounds let the plan lose between one and two slops.
    double travel = std::hypot(100, 200), moved = std::hypot(offset.x, offset.y);
    EXPECT_LE(moved, travel - ScrollView::kTouchSlop);
    EXPECT_GE(moved, travel - 2 * ScrollView::kTouchSlop);
    EXPECT_EQ(layout.pixel(5, 50), 0xFF808080u);  // the corner has gone up and to the left
}

TEST(LayoutScreen, BackPushesAFreshMainScreenAndAReopenedPlanStartsOver) {
    LayoutScreen layout;
    layout.open();
    auto& navigation = *layout.delegate->navigationController();
    // Holding this pointer keeps the first main screen alive, so the new one can't share its
    // address and the comparison below means something.
    auto firstMain = navigation.viewControllers().front();
    layout.pinch({160, 265}, 3);
    layout.move({{200, 400}}, {{100, 200}}, 0.5);
    layout.platform.takeLog();

    // Read before the tap, because the tap itself runs the 0.38 pause and moves the clock.
    double t = layout.platform.app->clock().now();
    layout.platform.tap(kBackButton);
    std::string at = EventLog::seconds(t), later = EventLog::seconds(t + 0.38);
    EXPECT_EQ(layout.platform.takeLog(), at + " sound click_off.wav\n" + at + " push MainViewController plain\n" + at +
                                             " sleep 0.380\n" + later + " sound page-flip-7.wav\n" + later +
                                             " transition reveal fromLeft 1.000 on navigation\n");
    ASSERT_EQ(navigation.viewControllers().size(), 1u);
    auto fresh = std::dynamic_pointer_cast<MainViewController>(navigation.viewControllers().front());
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh, firstMain);
    EXPECT_TRUE(fresh->isViewLoaded());

    layout.platform.wait(1.5);
    layout.open();
    EXPECT_EQ(layout.plan().zoomScale(), 1);
    EXPECT_EQ(layout.plan().contentOffset(), (Point{0, 0}));
    EXPECT_EQ(layout.pixel(5, 50), 0xFFFF0000u);
}

TEST(LayoutScreen, WithoutAPlanTheWindowStaysEmptyAndBackStillWorks) {
    LayoutScreen layout(false);
    layout.open();
    EXPECT_EQ(layout.plan().contentSize(), (Size{0, 0}));
    // With a content size of zero there is nothing to scroll, so neither gesture may move the
    // offset from the origin.
    layout.pinch({160, 265}, 3);
    layout.move({{200, 400}}, {{100, 200}}, 0.5);
    EXPECT_EQ(layout.plan().contentOffset(), (Point{0, 0}));
    layout.platform.tap(kBackButton);
    EXPECT_EQ(layout.delegate->navigationController()->topViewController()->className(), "MainViewController");
}
