/*
 * Plays touches, wheel turns and pinches into a scroll view on a simulated screen, then checks
 * where the content went and what the delegate heard. Each test, or each row of a case table,
 * builds its own screen, so no offset, zoom or event carries over. A gesture comes first, then
 * frames are run so that momentum, bounces and animations can play out, and last the offset and
 * the ordered event list are compared. A drag or pinch called with a final false leaves its
 * touches down for the test to lift.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ScrollFixture.h"

using namespace zv;
using zvtest::ScrollOnScreen;
using Events = std::vector<std::string>;

// The slop is a straight-line distance: (7, 7) is the root of 98, about 9.9 points, and starts
// nothing, while 11 points do. The sideways case shows that a drag can begin, and be reported,
// without the content moving.
TEST(ScrollView, AMoveInsideTheSlopIsNoDrag) {
    struct Case {
        const char* what;
        Point to;
        bool drags;
    } cases[] = {
        {"still", {160, 300}, false},
        {"down by 9", {160, 309}, false},
        {"diagonal by 9.9", {167, 307}, false},
        {"up by 11", {160, 289}, true},
        {"sideways by 11 on content that only scrolls down", {171, 300}, true},
    };
    for (const auto& c : cases) {
        ScrollOnScreen s;
        s.scroll->setContentOffset({0, 500});
        s.drag({160, 300}, c.to, 0.2);
        s.settle();
        EXPECT_EQ(!s.delegate->events.empty(), c.drags) << c.what;
        if (!c.drags) {
            EXPECT_EQ(s.offsetY(), 500) << c.what;
        }
        EXPECT_EQ(s.scroll->contentOffset().x, 0) << c.what;  // content as wide as the view: no sideways move
    }
}

// The finger goes 200 points in 30 steps of 6.67. The first step is inside the slop and the
// second, at 13.33, starts the drag, so the content moves by 186.67 to 686.67. Counting from the
// touch-down point would make the content jump when the drag begins.
TEST(ScrollView, DragFollowsTheFingerFromWhereItPassedTheSlop) {
    ScrollOnScreen s;
    s.scroll->setContentOffset({0, 500});
    s.drag({160, 300}, {160, 100}, 0.5, false);
    EXPECT_TRUE(s.scroll->dragging());
    // Moves of 200/30 points a step: the drag began at the step past 10 points, 13.3 below the start.
    EXPECT_NEAR(s.offsetY(), 500 + 200 - 40.0 / 3, 1e-6);
    s.frames(0.3);  // the finger rests: it stays
    // The rest before this lift lets the speed of the drag lapse, so didEndDragging comes without
    // the decelerate mark.
    s.app().touchUp(1, {160, 100});
    EXPECT_EQ(s.delegate->events, (Events{"willBeginDragging", "didEndDragging"}));  // rested: no momentum
    EXPECT_FALSE(s.scroll->decelerating());
}

TEST(ScrollView, MomentumComesToRestInsideTheContent) {
    struct Case {
        const char* what;
        double start, fromY, toY, seconds;
    } cases[] = {
        {"gentle flick up", 500, 300, 200, 0.2},
        {"fast flick up", 500, 400, 100, 0.1},
        {"fast flick down", 1000, 100, 400, 0.1},
        {"flick far past the end", 1000, 400, 100, 0.05},
    };
    for (const auto& c : cases) {
        ScrollOnScreen s;
        s.scroll->setContentOffset({0, c.start});
        s.drag({160, c.fromY}, {160, c.toY}, c.seconds);
        // Taken right after the lift, so that the later difference is momentum alone and not the
        // drag.
        double atLift = s.offsetY();
        EXPECT_TRUE(s.scroll->decelerating()) << c.what;
        s.frames(0.2);
        // It carries on the way the finger went.
        EXPECT_GT(std::abs(s.offsetY() - atLift), 10) << c.what;
        EXPECT_EQ(s.offsetY() > atLift, c.toY < c.fromY) << c.what;
        s.settle();
        EXPECT_FALSE(s.scroll->decelerating()) << c.what;
        // The range is checked only at rest, because on its way a fast flick may run past an edge
        // and bounce back.
        EXPECT_GE(s.offsetY(), 0) << c.what;
        EXPECT_LE(s.offsetY(), s.maxY()) << c.what;
        EXPECT_EQ(s.delegate->events, (Events{"willBeginDragging", "didEndDragging decelerate", "didEndDecelerating"}))
            << c.what;
        // At rest nothing moves any more and no frame is asked for.
        double rest = s.offsetY();
        s.frames(0.5);
        EXPECT_EQ(s.offsetY(), rest) << c.what;
        EXPECT_FALSE(s.app().compositor().nextFrameTime()) << c.what;
    }
}

TEST(ScrollView, BounceReturnsToTheEdge) {
    struct Case {
        const char* what;
        double start, fromY, toY, seconds;
        bool bounces;
        double edge;  // 0 for the top, 1 for the bottom
    } cases[] = {
        {"pulled down past the top and let go", 0, 100, 300, 0.5, true, 0},
        {"flicked into the top", 300, 100, 300, 0.05, true, 0},
        {"flicked into the bottom", 1300, 400, 150, 0.05, true, 1},
        {"no bounce: pulled at the top", 0, 100, 300, 0.5, false, 0},
        {"no bounce: flicked into the bottom", 1300, 400, 150, 0.05, false, 1},
    };
    for (const auto& c : cases) {
        ScrollOnScreen s;
        s.scroll->setBounces(c.bounces);
        s.scroll->setContentOffset({0, c.start});
        s.drag({160, c.fromY}, {160, c.toY}, c.seconds);
        double edge = c.edge == 0 ? 0 : s.maxY();
        double furthest = 0;  // how far past the edge it went
        for (int i = 0; i < 240; ++i) {
            // Measured before each frame, so the position at the lift counts too. At the top, past
            // the edge means a negative offset, hence the turned sign: an offset of -40 gives 40.
            furthest = std::max(furthest, c.edge == 0 ? edge - s.offsetY() : s.offsetY() - edge);
            s.frame();
        }
        EXPECT_EQ(s.offsetY(), edge) << c.what;
        if (c.bounces) {
            EXPECT_GT(furthest, 5) << c.what;
            EXPECT_LT(furthest, 480) << c.what;  // never a whole view out
        } else {
            EXPECT_LE(furthest, 0) << c.what;
        }
    }
}

TEST(ScrollView, PullPastTheEdgeGivesLessThanTheFinger) {
    ScrollOnScreen s;
    s.drag({160, 100}, {160, 300}, 0.5, false);
    double pulled = -s.offsetY();
    EXPECT_GT(pulled, 20);
    EXPECT_LT(pulled, 190);  // the finger went 190 past the slop
    s.app().touchUp(1, {160, 300});
    s.settle();
    EXPECT_EQ(s.offsetY(), 0);
    EXPECT_EQ(s.delegate->events, (Events{"willBeginDragging", "didEndDragging decelerate", "didEndDecelerating"}));
}

// Content of 400 points fits the 480-point view, so only a bounce can move it:
// alwaysBounceVertical does so while bounces is on and has no effect once it is off. The setUp
// lambdas capture nothing, which lets them convert to the plain function pointer in the table.
TEST(ScrollView, SwitchesAndShortContent) {
    struct Case {
        const char* what;
        Size content;
        void (*setUp)(ScrollView&);
        bool moves;  // the content follows the finger at all
    } cases[] = {
        {"scrolling off", {320, 2000}, [](ScrollView& v) { v.setScrollEnabled(false); }, false},
        {"content that fits", {320, 400}, [](ScrollView&) {}, false},
        {"content that fits, always bouncing",
         {320, 400},
         [](ScrollView& v) { v.setAlwaysBounceVertical(true); },
         true},
        {"always bouncing but no bounces",
         {320, 400},
         [](ScrollView& v) {
             v.setAlwaysBounceVertical(true);
             v.setBounces(false);
         },
         false},
    };
    for (const auto& c : cases) {
        ScrollOnScreen s(c.content);
        c.setUp(*s.scroll);
        s.drag({160, 300}, {160, 150}, 0.3, false);
        // Checked while the finger is still down, before a bounce can bring the offset back to 0.
        EXPECT_EQ(s.offsetY() != 0, c.moves) << c.what;
        s.app().touchUp(1, {160, 150});
        s.settle();
        EXPECT_EQ(s.offsetY(), 0) << c.what;
    }
}

TEST(ScrollView, TouchStopsMovingContent) {
    ScrollOnScreen s;
    s.scroll->setContentOffset({0, 300});
    s.drag({160, 400}, {160, 100}, 0.1);
    s.frames(0.2);
    ASSERT_TRUE(s.scroll->decelerating());
    s.app().touchDown(1, {160, 240});
    // Read after the touch goes down: a full second of holding must not change it, and the lift
    // must not start the momentum again.
    double caught = s.offsetY();
    s.frames(1);
    EXPECT_EQ(s.offsetY(), caught);
    EXPECT_FALSE(s.scroll->decelerating());
    s.app().touchUp(1, {160, 240});
    s.settle();
    EXPECT_EQ(s.offsetY(), caught);
    // Momentum cut short by a touch reports no didEndDecelerating, and a touch that does not move
    // adds no drag events.
    EXPECT_EQ(s.delegate->events, (Events{"willBeginDragging", "didEndDragging decelerate"}));
}

TEST(ScrollView, IndicatorsShowWhileMovingAndFadeAfter) {
    ScrollOnScreen s;
    auto indicator = [&] { return zvtest::pixelAt(s.app().compositor().framebuffer(), 315, 30); };
    unsigned white = 0xFFFFFFFFu;
    EXPECT_EQ(indicator(), white);
    s.drag({160, 300}, {160, 250}, 0.3, false);
    EXPECT_EQ(s.scroll->scrollIndicatorAlphaAt(s.app().now()), 1);
    EXPECT_NE(indicator(), white);
    s.app().touchUp(1, {160, 250});
    s.settle();  // resting: held a moment, then faded
    EXPECT_EQ(s.scroll->scrollIndicatorAlphaAt(s.app().now()), 0);
    EXPECT_EQ(indicator(), white);
    EXPECT_FALSE(s.app().compositor().nextFrameTime());

    s.scroll->flashScrollIndicators();
    double now = s.app().now();
    // The alpha is worked out for the time passed in, so later moments can be asked about without
    // running the clock. It stays 1 through kHold and is down to 0.5 halfway through kFade.
    EXPECT_EQ(s.scroll->scrollIndicatorAlphaAt(now + ScrollIndicators::kHold), 1);
    EXPECT_NEAR(s.scroll->scrollIndicatorAlphaAt(now + ScrollIndicators::kHold + ScrollIndicators::kFade / 2), 0.5,
                1e-9);
    // Switched off while the flash is still at full strength, so the white pixel comes from the
    // switch and not from a finished fade.
    s.scroll->setShowsVerticalScrollIndicator(false);
    s.app().present();
    EXPECT_EQ(indicator(), white);
}

TEST(ScrollView, OffsetFromCodeIsClampedAndMayAnimate) {
    ScrollOnScreen s;
    s.scroll->setContentInset({0, 0, 40, 0});
    // Far out of range, the offset is cut to the last valid one: 2000 of content plus the 40-point
    // inset less the 480-point view, 1560.
    s.scroll->setContentOffset({0, 1e9});
    EXPECT_EQ(s.offsetY(), 2000 + 40 - 480);
    s.scroll->setContentOffset({-30, -30});
    EXPECT_EQ(s.scroll->contentOffset(), (Point{0, 0}));

    s.scroll->setContentOffset({0, 600}, true);
    EXPECT_EQ(s.offsetY(), 0);  // starts at the next frame
    s.frames(ScrollView::kAnimationDuration / 2);
    EXPECT_GT(s.offsetY(), 300);  // eased out: more than half way at half time
    EXPECT_LT(s.offsetY(), 600);
    s.frames(ScrollView::kAnimationDuration);
    EXPECT_EQ(s.offsetY(), 600);
    EXPECT_EQ(s.delegate->events, (Events{"didEndScrollingAnimation"}));
    EXPECT_GT(s.delegate->scrolls, 5);
}

TEST(ScrollView, WheelScrollsWithinTheContent) {
    ScrollOnScreen s;
    s.app().scrollWheel({160, 240}, 120);
    EXPECT_EQ(s.offsetY(), 120);
    // From 120 this would lead to -380. The wheel stops at the edge at once, with no bounce to
    // wait for.
    s.app().scrollWheel({160, 240}, -500);
    EXPECT_EQ(s.offsetY(), 0);
}

// Zooming: a 320 x 480 picture-like view that the delegate names.
namespace {

// At scale 1 the content is exactly as large as the view, so there is nothing to scroll until the
// zoom changes. The delegate has to name the picture, or pinches would not zoom.
struct ZoomOnScreen : ScrollOnScreen {
    std::shared_ptr<View> picture = std::make_shared<View>(Rect{0, 0, 320, 480});
    ZoomOnScreen() : ScrollOnScreen({320, 480}) {
        picture->setName("picture");
        scroll->addSubview(picture);
        scroll->setMinimumZoomScale(0.5);
        scroll->setMaximumZoomScale(2);
        delegate->zoom = picture;
    }
    // The picture's own point under a window point.
    Point pictureAt(Point window) const { return picture->convertFromWindow(window); }
};

}  // namespace

TEST(ScrollView, PinchKeepsThePointUnderTheFingersStill) {
    ZoomOnScreen s;
    s.scroll->setZoomScale(1.5);
    // Set after the zoom, since at scale 1 the only valid offset is (0, 0). At 1.5 the content is
    // 480 x 720, which allows offsets up to (160, 240).
    s.scroll->setContentOffset({60, 100});
    Point centre{140, 260};
    // Window (140, 260) plus the offset (60, 100), divided by 1.5, is picture point (133.3, 240).
    // At scale 1.8 that point lies at (240, 432) in the content, so the pinch has to move the
    // offset to (100, 172) to keep it still.
    Point before = s.pictureAt(centre);
    s.pinch(centre, 1.2, 0.3, false);
    EXPECT_NEAR(s.scroll->zoomScale(), 1.8, 1e-9);
    Point during = s.pictureAt(centre);
    EXPECT_NEAR(during.x, before.x, 1e-6);
    EXPECT_NEAR(during.y, before.y, 1e-6);
    EXPECT_NEAR(s.scroll->contentSize().width, 320 * 1.8, 1e-9);
    EXPECT_NEAR(s.scroll->contentSize().height, 480 * 1.8, 1e-9);
    s.app().touchUp(1, {0, 0});
    s.app().touchUp(2, {0, 0});
    s.settle();
    EXPECT_NEAR(s.scroll->zoomScale(), 1.8, 1e-9);
    EXPECT_EQ(s.delegate->events, (Events{"willBeginZooming", "didEndZooming 1.8"}));
}

TEST(ScrollView, ZoomStopsAtBothLimits) {
    struct Case {
        const char* what;
        double factor;
        bool bouncesZoom;
        double limit;
    } cases[] = {
        {"spread past the maximum", 4, true, 2},
        {"closed past the minimum", 0.2, true, 0.5},
        {"spread past the maximum, no zoom bounce", 4, false, 2},
        {"closed past the minimum, no zoom bounce", 0.2, false, 0.5},
    };
    for (const auto& c : cases) {
        ZoomOnScreen s;
        s.scroll->setBouncesZoom(c.bouncesZoom);
        s.pinch({160, 240}, c.factor, 0.4, false);
        double pinched = s.scroll->zoomScale();
        if (c.bouncesZoom) {
            // Past the limit with resistance, never as far as the fingers.
            EXPECT_NE(pinched, c.limit) << c.what;
            // For the maximum of 2 the scale must lie between 1 and 3 though the fingers ask for
            // 4; for the minimum of 0.5, between 0.25 and 0.75 though they ask for 0.2.
            EXPECT_GT(pinched, c.limit * 0.5) << c.what;
            EXPECT_LT(pinched, c.limit * 1.5) << c.what;
        } else {
            EXPECT_EQ(pinched, c.limit) << c.what;
        }
        s.app().touchUp(1, {0, 0});
        s.app().touchUp(2, {0, 0});
        s.settle();
        EXPECT_EQ(s.scroll->zoomScale(), c.limit) << c.what;
        EXPECT_EQ(s.delegate->events.back(), c.limit == 2 ? "didEndZooming 2" : "didEndZooming 0.5") << c.what;
        // The content settles inside its new size.
        Point offset = s.scroll->contentOffset();
        EXPECT_GE(offset.x, 0) << c.what;
        EXPECT_GE(offset.y, 0) << c.what;
        EXPECT_LE(offset.x, s.scroll->maximumContentOffset().x) << c.what;
        EXPECT_LE(offset.y, s.scroll->maximumContentOffset().y) << c.what;
    }
}

TEST(ScrollView, ZoomScaleFromCode) {
    ZoomOnScreen s;
    // Asked for 5, cut to the maximum of 2. Picture point (160, 240) then lies at (320, 480) in
    // the content, so the offset becomes (160, 240) to keep it in the middle of the view.
    s.scroll->setZoomScale(5);
    EXPECT_EQ(s.scroll->zoomScale(), 2);
    EXPECT_EQ(s.scroll->contentSize(), (Size{640, 960}));
    // The point in the middle of the view stays there.
    EXPECT_NEAR(s.pictureAt({160, 240}).x, 160, 1e-9);
    EXPECT_NEAR(s.pictureAt({160, 240}).y, 240, 1e-9);
    EXPECT_TRUE(s.delegate->events.empty());  // set at once: no zoom-ended callback

    s.scroll->setZoomScale(0.75, true);
    s.frames(ScrollView::kAnimationDuration + 0.1);
    EXPECT_EQ(s.scroll->zoomScale(), 0.75);
    EXPECT_EQ(s.delegate->events, (Events{"didEndZooming 0.75"}));
    EXPECT_EQ(s.scroll->contentOffset(), (Point{0, 0}));  // smaller than the view: at its top-left corner
}

TEST(ScrollView, TwoFingersDoNotPinchWithoutAZoomView) {
    ScrollOnScreen s({320, 2000});
    s.scroll->setMaximumZoomScale(3);  // limits alone are not enough
    // Doubling the scale would be within the maximum of 3, so a scale that stays 1 is due to the
    // lack of a zoom view and not to a limit.
    s.pinch({160, 240}, 2, 0.3);
    EXPECT_EQ(s.scroll->zoomScale(), 1);
}
