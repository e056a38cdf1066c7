// Who gets a touch: the view under the finger, until an enclosing scroll view takes it over.
#include <gtest/gtest.h>

#include "ScrollFixture.h"
#include "platform/ui/Button.h"

using namespace zv;
using Events = std::vector<std::string>;

namespace {

// Notes a cancel and then passes it on to Button, which must hear of it too, as the tests expect
// the highlight to be gone afterwards. The "down" and "upInside" entries come from the targets
// ButtonInScroll adds, so all three kinds share one ordered list.
class RecordingButton : public Button {
public:
    using Button::Button;
    Events events;
    void touchCancelled(const Touch& touch) override {
        events.push_back("cancelled");
        Button::touchCancelled(touch);
    }
};

// A button near the top of a long scrolled page.
struct ButtonInScroll : zvtest::ScrollOnScreen {
    std::shared_ptr<View> page = std::make_shared<View>(Rect{0, 0, 320, 2000});
    // Spans 100 to 220 across and 100 to 144 down, so its middle is (160, 122), the point the
    // tests touch.
    std::shared_ptr<RecordingButton> button = std::make_shared<RecordingButton>(Rect{100, 100, 120, 44});

    ButtonInScroll() {
        scroll->addSubview(page);
        page->addSubview(button);
        // The targets capture this, so the fixture must not be copied or moved while the button
        // can still fire.
        button->addTarget([this](Control&) { button->events.push_back("down"); }, kTouchDown);
        button->addTarget([this](Control&) { button->events.push_back("upInside"); }, kTouchUpInside);
    }
};

}  // namespace

// A finger path: down at the first point, one frame per later point, up at the last.
std::vector<Point> line(Point from, Point to, int steps) {
    // Step k of n lies k/n of the way along: from y 122 to y 22 in 10 steps the finger moves 10
    // points a frame, and the path holds 11 points.
    std::vector<Point> path{from};
    for (int k = 1; k <= steps; ++k)
        path.push_back({from.x + (to.x - from.x) * k / steps, from.y + (to.y - from.y) * k / steps});
    return path;
}

// Joins two paths and drops the first point of the second, which is where the first one ended. The
// second path must hold at least one point, or the range would start past its end.
std::vector<Point> operator+(std::vector<Point> a, const std::vector<Point>& b) {
    a.insert(a.end(), b.begin() + 1, b.end());
    return a;
}

TEST(TouchHandover, ButtonInsideAScrollView) {
    Point on{160, 122};
    struct Case {
        const char* what;
        std::vector<Point> path;
        // With scrolling off, the path ends at y 300, well below the button, so the button hears
        // neither a cancel nor an upInside.
        bool scrollEnabled;
        Events expected;
        // Whether the scroll view's delegate heard anything, which must be so just when the drag
        // took the touch from the button.
        bool dragged;
    } cases[] = {
        {"a tap reaches it", {on}, true, {"down", "upInside"}, false},
        {"a wiggle inside the slop is still a tap",
         {on, {163, 125}, {166, 128}, on},
         true,
         {"down", "upInside"},
         false},
        {"a drag takes it over", line(on, {160, 22}, 10), true, {"down", "cancelled"}, true},
        {"out past the slop and back is no tap",
         line(on, {160, 82}, 4) + line({160, 82}, on, 4),
         true,
         {"down", "cancelled"},
         true},
        {"with scrolling off the button keeps it", line(on, {160, 300}, 10), false, {"down"}, false},
    };
    for (const auto& c : cases) {
        ButtonInScroll s;
        s.scroll->setScrollEnabled(c.scrollEnabled);
        s.app().touchDown(1, c.path.front());
        // A path of one point skips this loop and makes a plain tap: down and up at the same
        // place.
        for (size_t i = 1; i < c.path.size(); ++i) {
            s.frame();
            s.app().touchMove(1, c.path[i]);
        }
        s.app().touchUp(1, c.path.back());
        s.settle();
        EXPECT_EQ(s.button->events, c.expected) << c.what;
        EXPECT_FALSE(s.button->highlighted()) << c.what;
        EXPECT_EQ(!s.delegate->events.empty(), c.dragged) << c.what;
    }
}

TEST(TouchHandover, ATouchOnMovingContentStopsItAndTapsNothing) {
    ButtonInScroll s;
    s.drag({160, 400}, {160, 350}, 0.1);  // a slow flick: the button moves up but stays in sight
    s.frames(0.1);
    // The rest would prove nothing if the content had already come to rest, so the test stops here
    // in that case.
    ASSERT_TRUE(s.scroll->decelerating());
    // Scrolling moves the button up by the offset: at an offset of 40 its middle would be at y 82.
    Point p{160, 122 - s.offsetY()};  // where the button is now
    // The touch does land on the button, so its silence below comes from the stopped scrolling and
    // not from a miss.
    ASSERT_EQ(s.app().window().hitTest(p), s.button.get());
    s.app().touchDown(1, p);
    s.app().touchUp(1, p);
    EXPECT_TRUE(s.button->events.empty());
    EXPECT_FALSE(s.scroll->decelerating());
}

TEST(TouchHandover, SecondFingerMakesAPinchAndCancelsTheFirstFingersButton) {
    ButtonInScroll s;
    // The limits leave room for the scale of 1.5 that the pinch reaches.
    s.scroll->setMinimumZoomScale(0.5);
    s.scroll->setMaximumZoomScale(3);
    s.delegate->zoom = s.page;
    s.app().touchDown(1, {160, 122});
    EXPECT_EQ(s.button->events, (Events{"down"}));
    EXPECT_TRUE(s.button->highlighted());
    // This finger lands outside the button, yet its coming down is enough to cancel the first
    // one's press, before either has moved.
    s.app().touchDown(2, {160, 322});
    EXPECT_EQ(s.button->events, (Events{"down", "cancelled"}));
    EXPECT_FALSE(s.button->highlighted());
    // The fingers start 200 points apart and each moves 5 points outward a step. After 10 steps
    // they are at 72 and 372, 300 apart, and 300 / 200 gives the scale 1.5.
    for (int k = 1; k <= 10; ++k) {
        s.frame();
        s.app().touchMove(1, {160, 122 - 5.0 * k});
        s.app().touchMove(2, {160, 322 + 5.0 * k});
    }
    EXPECT_NEAR(s.scroll->zoomScale(), 1.5, 1e-9);
    s.app().touchUp(1, {160, 72});
    s.app().touchUp(2, {160, 372});
    s.settle();
    EXPECT_EQ(s.button->events, (Events{"down", "cancelled"}));
    // The list is exact, so the pinch must not be reported as a drag as well.
    EXPECT_EQ(s.delegate->events, (Events{"willBeginZooming", "didEndZooming 1.5"}));
}

TEST(TouchHandover, InnerScrollViewKeepsItsOwnDrag) {
    zvtest::ScrollOnScreen s;
    // Spans 20 to 220 down, so the drag from y 200 starts inside it, and its content of 1000
    // leaves 800 points to scroll.
    auto inner = std::make_shared<ScrollView>(Rect{20, 20, 280, 200});
    inner->setContentSize({280, 1000});
    s.scroll->addSubview(inner);
    s.scroll->setContentOffset({0, 0});
    s.drag({160, 200}, {160, 60}, 0.3);
    s.settle();
    EXPECT_GT(inner->contentOffset().y, 100);
    EXPECT_EQ(s.offsetY(), 0);
    EXPECT_TRUE(s.delegate->events.empty());
}

TEST(TouchHandover, ViewsAnimatedByABlockTakeNoTouches) {
    zvtest::TestPlatform platform;
    auto button = std::make_shared<Button>(Rect{100, 100, 120, 44});
    Events events;
    button->addTarget([&](Control&) { events.push_back("upInside"); }, kTouchUpInside);
    auto panel = std::make_shared<View>(Rect{0, 0, 320, 480});
    // Starting at half alpha gives the block a change to animate while the panel stays visible, so
    // a missed tap is not due to a hidden view.
    panel->setAlpha(0.5);
    panel->addSubview(button);
    platform.app->window().addSubview(panel);
    platform.app->window().makeKeyAndVisible();
    auto& blocks = platform.app->animations();
    blocks.begin();
    blocks.setDuration(1);
    // Only the panel is animated, yet the button inside it must miss the taps too.
    panel->setAlpha(1);
    blocks.commit();
    platform.tap({160, 122});  // in the same iteration as the block, before it starts
    platform.app->commit();
    // Half way through the one-second animation; the later wait of 0.6 brings the total to 1.1,
    // past its end, and the button answers again.
    platform.wait(0.5);
    platform.tap({160, 122});
    EXPECT_TRUE(events.empty());
    platform.wait(0.6);
    platform.tap({160, 122});
    EXPECT_EQ(events, (Events{"upInside"}));
}
