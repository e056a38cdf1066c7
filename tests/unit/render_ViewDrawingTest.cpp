// How the compositor places and clips views: bounds origins scroll the content, clipping keeps
// children inside.
#include <gtest/gtest.h>

#include "TestPlatform.h"
#include "platform/ui/View.h"

using namespace zv;

namespace {

// Opaque colours as 0xAARRGGBB.
constexpr unsigned kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu, kWhite = 0xFFFFFFFFu;

// With an unscrolled parent, the parent covers 20 to 120 on screen in both directions and the
// child 70 to 170, so the child overlaps the parent's far corner and spills out by 50.
struct ParentAndChild {
    zvtest::TestPlatform platform;
    std::shared_ptr<View> parent = std::make_shared<View>(Rect{20, 20, 100, 100});
    std::shared_ptr<View> child = std::make_shared<View>(Rect{50, 50, 100, 100});

    ParentAndChild() {
        auto backdrop = std::make_shared<View>(Rect{0, 0, 320, 480});
        backdrop->setBackgroundColor(Color::white());
        platform.app->window().addSubview(backdrop);
        parent->setBackgroundColor(Color::rgba(0, 0, 1));
        child->setBackgroundColor(Color::rgba(1, 0, 0));
        parent->addSubview(child);
        backdrop->addSubview(parent);
        platform.app->window().makeKeyAndVisible();
    }
    unsigned pixel(int x, int y) {
        // Forces a redraw, because the test changes views without committing through the app.
        platform.app->compositor().setNeedsDisplay();
        platform.app->present();
        return zvtest::pixelAt(platform.app->compositor().framebuffer(), x, y);
    }
};

}  // namespace

TEST(ViewDrawing, ClipsChildrenToBoundsOnlyWhenAsked) {
    // The point to read is in screen coordinates. The child starts at 20 + 50 - the bounds origin:
    // at 50 it starts at 20, the parent's corner; at 160 it covers -90 to 10, outside the parent;
    // at -50 it starts at 120, just past the parent's far edge.
    struct Case {
        const char* what;
        bool clips;
        Rect bounds;
        Point at;
        unsigned expected;
    } cases[] = {
        {"the child inside its parent", false, {0, 0, 100, 100}, {80, 80}, kRed},
        {"unclipped, the child spills out", false, {0, 0, 100, 100}, {140, 140}, kRed},
        {"clipped, it does not", true, {0, 0, 100, 100}, {140, 140}, kWhite},
        {"clipped, the part inside still shows", true, {0, 0, 100, 100}, {110, 110}, kRed},
        {"scrolled by 50: the child's corner is at the parent's corner", true, {50, 50, 100, 100}, {22, 22}, kRed},
        {"scrolled by 50, the child fills the parent to its far corner", true, {50, 50, 100, 100}, {118, 118}, kRed},
        {"scrolled past the child, the parent shows its own background", true, {160, 160, 100, 100}, {22, 22}, kBlue},
        {"scrolled and clipped, nothing beyond the parent", true, {-50, -50, 100, 100}, {122, 122}, kWhite},
    };
    for (const auto& c : cases) {
        // A new scene for each case, so that clipping and scrolling do not carry over.
        ParentAndChild s;
        s.parent->setClipsToBounds(c.clips);
        // The size stays 100x100 in the cases, so changing the bounds scrolls the content and
        // leaves the parent where it is.
        s.parent->setBounds(c.bounds);
        EXPECT_EQ(s.pixel(static_cast<int>(c.at.x), static_cast<int>(c.at.y)), c.expected) << c.what;
    }
}
