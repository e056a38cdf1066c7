#include <gtest/gtest.h>

#include <cmath>

#include "TestPlatform.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"

using namespace zv;

namespace {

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
    auto button = std::make_shared<Button>(Rect{0, 290, 160, 58});
    button->setName("button");
    tree.over->addSubview(button);
    auto frameImage = std::make_shared<ImageView>(Rect{0, 0, 320, 480});  // image views take no touches
    frameImage->setName("frame");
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
    landscape->setCenter({160, 240});
    EXPECT_EQ(tree.hitName({300, 20}), "corner");  // the top-right of the screen
    EXPECT_EQ(tree.hitName({20, 20}), "landscape");
    EXPECT_EQ(tree.hitName({160, 470}), "landscape");
}

TEST(HitTest, ChildOutsideItsParentIsNotHit) {
    Tree tree;
    auto small = std::make_shared<View>(Rect{0, 0, 100, 100});
    small->setName("small");
    auto child = std::make_shared<View>(Rect{80, 80, 100, 100});
    child->setName("child");
    small->addSubview(child);
    tree.over->addSubview(small);
    EXPECT_EQ(tree.hitName({90, 90}), "child");
    EXPECT_EQ(tree.hitName({150, 150}), "over");
}
