/*
 * Checks which view a touch lands on and how points convert between a view and its surroundings.
 * Tree stacks two full-size views in a window, and tests add children to the upper one or change
 * its settings, then compare the name of the view hit. Other tests turn views or shift their
 * bounds, so the point has to be carried back through the same transform and offset.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "TestPlatform.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"

using namespace zv;

namespace {

// The upper view covers the lower one completely, so the answer "below" means that the upper one
// let the touch through.
struct Tree {
    std::shared_ptr<Window> window = std::make_shared<Window>(Rect{0, 0, 320, 480});
    std::shared_ptr<View> below = std::make_shared<View>(Rect{0, 0, 320, 480});
    std::shared_ptr<View> over = std::make_shared<View>(Rect{0, 0, 320, 480});
    Tree() {
        below->setName("below");
        over->setName("over");
        window->addSubview(below);
        window->addSubview(over);
    }
    std::string hitName(Point p) {
        View* v = window->hitTest(p);
        return v ? v->name() : "none";
    }
};

}  // namespace

TEST(HitTest, ViewsThatLetTouchesThrough) {
    struct Case {
        const char* what;
        void (*setUp)(View&);
        const char* expected;
    } cases[] = {
        {"plain view takes the touch", [](View&) {}, "over"},
        {"interaction off", [](View& v) { v.setUserInteractionEnabled(false); }, "below"},
        {"hidden", [](View& v) { v.setHidden(true); }, "below"},
        {"alpha below 0.01", [](View& v) { v.setAlpha(0.009); }, "below"},
        {"alpha at 0.01 still takes it", [](View& v) { v.setAlpha(0.01); }, "over"},
    };
    for (const auto& c : cases) {
        Tree tree;
        c.setUp(*tree.over);
        EXPECT_EQ(tree.hitName({100, 100}), c.expected) << c.what;
    }
}

TEST(HitTest, FrameImageOverButtonsPassesTouchesToThem) {
    Tree tree;
    // The button covers x 0 to 160 and y 290 to 348, so (80, 300) is inside it and (80, 284) is
    // just above.
    auto button = std::make_shared<Button>(Rect{0, 290, 160, 58});
    button->setName("button");
    tree.over->addSubview(button);
    auto frameImage = std::make_shared<ImageView>(Rect{0, 0, 320, 480});  // image views take no touches
    frameImage->setName("frame");
    // Added last, the image lies on top of the button and would get the touch first if it took
    // any.
    tree.over->addSubview(frameImage);
    EXPECT_EQ(tree.hitName({80, 300}), "button");
    EXPECT_EQ(tree.hitName({80, 284}), "over");  // between the buttons: the plain view beneath
}

TEST(HitTest, RotatedViewTakesTouchesWhereItAppears) {
    Tree tree;
    // A 480 x 320 landscape view turned a quarter so it covers the portrait screen.
    auto landscape = std::make_shared<View>(Rect{0, 0, 480, 320});
    landscape->setName("landscape");
    auto corner = std::make_shared<View>(Rect{0, 0, 60, 40});  // its own top-left corner
    corner->setName("corner");
    landscape->addSubview(corner);
    tree.over->addSubview(landscape);
    landscape->setTransform(Transform::rotation(M_PI / 2));
    landscape->setBounds({0, 0, 480, 320});
    // With a transform set, size and place are given by bounds and center. For (300, 20), the
    // offset from the center is (140, -220); turned back a quarter it is (-220, -140), and adding
    // the bounds' middle (240, 160) gives (20, 20), inside the corner view.
    landscape->setCenter({160, 240});
    EXPECT_EQ(tree.hitName({300, 20}), "corner");  // the top-right of the screen
    EXPECT_EQ(tree.hitName({20, 20}), "landscape");
    EXPECT_EQ(tree.hitName({160, 470}), "landscape");
}

TEST(HitTest, ChildOutsideItsParentIsNotHit) {
    Tree tree;
    auto small = std::make_shared<View>(Rect{0, 0, 100, 100});
    small->setName("small");
    // The child reaches from 80 to 180 but its parent ends at 100. (150, 150) is inside the child
    // alone, so it is not hit.
    auto child = std::make_shared<View>(Rect{80, 80, 100, 100});
    child->setName("child");
    small->addSubview(child);
    tree.over->addSubview(small);
    EXPECT_EQ(tree.hitName({90, 90}), "child");
    EXPECT_EQ(tree.hitName({150, 150}), "over");
}

TEST(HitTest, BoundsOriginShiftsWhatLiesUnderAPoint) {
    // A 200 x 200 view at (50, 100) whose bounds origin is (30, 400): it shows its content from there.
    struct Case {
        const char* what;
        Transform transform;
        Point inSuperview;
        // Unturned, the point loses the frame's origin and gains the bounds' origin: (60, 150)
        // gives (10 + 30, 50 + 400) = (40, 450). The far corner case shows that points outside the
        // view convert too, without clamping.
        Point expected;
    } cases[] = {
        {"top-left corner", {}, {50, 100}, {30, 400}},
        {"inside", {}, {60, 150}, {40, 450}},
        {"beyond the far corner", {}, {260, 310}, {240, 610}},
        {"turned a quarter: the top-right corner is the content's top-left",
         Transform::rotation(M_PI / 2),
         {250, 100},
         {30, 400}},
    };
    for (const auto& c : cases) {
        View view(Rect{50, 100, 200, 200});
        view.setTransform(c.transform);
        view.setBounds({30, 400, 200, 200});
        Point p = view.convertFromSuperview(c.inSuperview);
        EXPECT_NEAR(p.x, c.expected.x, 1e-9) << c.what;
        EXPECT_NEAR(p.y, c.expected.y, 1e-9) << c.what;
    }
}

TEST(HitTest, ChildrenOfAScrolledViewAreHitWhereTheyAppear) {
    Tree tree;
    auto scrolled = std::make_shared<View>(Rect{0, 50, 320, 300});
    scrolled->setName("scrolled");
    auto row = std::make_shared<View>(Rect{0, 500, 320, 44});  // far down its content
    row->setName("row");
    scrolled->addSubview(row);
    tree.over->addSubview(scrolled);
    EXPECT_EQ(tree.hitName({160, 70}), "scrolled");
    scrolled->setBounds({0, 480, 320, 300});  // scrolled down by 480
    // Screen y 80 is 30 into the view, so content y 510, inside the row at 500 to 544. Screen y
    // 120 gives 550, past its end.
    EXPECT_EQ(tree.hitName({160, 50 + 20 + 10}), "row");
    EXPECT_EQ(tree.hitName({160, 50 + 20 + 50}), "scrolled");
    Point local = row->convertFromWindow({160, 80});
    EXPECT_NEAR(local.y, 10, 1e-9);
}
