/*
 * Launches the app on a simulated platform and checks the intro's animation, the step to the main
 * screen and the scrolling of the history text. The tests act as a user would: they write the
 * bundle's files, launch a delegate, tap at points on the screen and let time pass, then read the
 * controllers and views that result. Files go into the bundle before the controller that shows
 * them is created.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "MainViewController.h"
#include "Startup.h"
#include "TestPlatform.h"
#include "ZarvelloAppDelegate.h"
#include "platform/ui/TextView.h"

using namespace zv;

namespace {

// The number is not padded: 7 gives "gl_7.png" and 10 gives "gl_10.png".
std::string frameName(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "gl_%d.png", n);
    return name;
}

// Looks at direct subviews only. The search ends at the first child with the name, so the result
// is null both when there is none and when that child is not an ImageView.
std::shared_ptr<ImageView> emblemOf(Startup& startup) {
    for (const auto& child : startup.view()->subviews()) {
        if (child->name() == "emblem") return std::dynamic_pointer_cast<ImageView>(child);
    }
    return nullptr;
}

}  // namespace

TEST(IntroFrames, MissingFramesAreSkippedAndThePassStaysTwoSeconds) {
    // An empty `present` stands for frames 1 to 50 without 7, and -1 for no frames at all. Times
    // in `shownAt` are seconds since the first draw. With 49 frames in two seconds each lasts
    // about 0.041 s, so index 5 (gl_6) starts near 0.204 s and index 6 (gl_8) near 0.245 s; the
    // added millisecond keeps clear of rounding at the boundary.
    struct Case {
        const char* what;
        std::set<int> present;
        std::vector<std::pair<double, std::string>> shownAt;
    } cases[] = {
        {"ten frames, 0.2 s each",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         {{0.0, "gl_1.png"}, {0.19, "gl_1.png"}, {0.21, "gl_2.png"}, {1.99, "gl_10.png"}, {2.01, "gl_1.png"}}},
        {"all but gl_7: gl_6 then gl_8",
         {},
         {{0.0, "gl_1.png"}, {5 * 2.0 / 49 + 0.001, "gl_6.png"}, {6 * 2.0 / 49 + 0.001, "gl_8.png"}}},
        {"none at all", {-1}, {}},
    };
    for (auto& c : cases) {
        zvtest::TestPlatform platform;
        std::set<int> present = c.present;
        if (present.empty())
            for (int n = 1; n <= 50; ++n)
                if (n != 7) present.insert(n);
        for (int n : present)
            if (n > 0) platform.bundle.writePng(frameName(n), 4, 4, n / 50.0, 0, 0);
        auto startup = ViewController::create<Startup>(*platform.app);
        auto emblem = emblemOf(*startup);
        ASSERT_TRUE(emblem) << c.what;
        // The marker -1 is itself in the set, so its size would be 1 where no picture was written.
        size_t expected = present.count(-1) ? 0 : present.size();
        EXPECT_EQ(emblem->animationImages().size(), expected) << c.what;
        emblem->frameIndexAt(0);  // the pass starts at the first draw
        for (auto& [time, name] : c.shownAt) {
            int index = emblem->frameIndexAt(time);
            // Stops the test before a negative index is used on the list of images below.
            ASSERT_GE(index, 0) << c.what;
            EXPECT_EQ(emblem->animationImages()[index]->name(), name) << c.what << " at " << time;
        }
    }
}

TEST(Navigation, StartUpPutsTheIntroOverAnUnbuiltMainScreen) {
    zvtest::TestPlatform platform;
    auto delegate = std::make_shared<ZarvelloAppDelegate>();
    platform.app->launch(delegate);
    // Held by reference, so the size read after the tap is that of the changed stack.
    auto& stack = delegate->navigationController()->viewControllers();
    ASSERT_EQ(stack.size(), 2u);
    EXPECT_EQ(stack[0]->className(), "MainViewController");
    EXPECT_EQ(stack[1]->className(), "Startup");
    // The main screen lies under the intro without a view; it has one only once the intro is gone,
    // as checked after the tap.
    EXPECT_FALSE(stack[0]->isViewLoaded());
    EXPECT_TRUE(delegate->navigationController()->navigationBarHidden());
    EXPECT_EQ(delegate->navigationController()->navigationBar().barStyle(), BarStyle::Black);
    // The log holds the intro's push alone: the main screen came onto the stack without a logged
    // push.
    EXPECT_EQ(platform.takeLog(), "0.000 push Startup plain\n");

    platform.tap({150, 328});
    ASSERT_EQ(stack.size(), 1u);
    EXPECT_TRUE(stack[0]->isViewLoaded());
    EXPECT_EQ(stack[0]->view()->superview(), delegate->navigationController()->view().get());
}

TEST(Navigation, ReturnsToTheMainScreenKeepTheStackBounded) {
    zvtest::TestPlatform platform;
    auto delegate = std::make_shared<ZarvelloAppDelegate>();
    platform.app->launch(delegate);
    platform.tap({150, 328});
    auto& navigation = *delegate->navigationController();
    // Each visit pushes two controllers. If the old ones stayed, the stack would hold 41 after 20
    // visits instead of 1.
    for (int visit = 0; visit < 20; ++visit) {
        navigation.pushViewController(ViewController::create<ViewController>(*platform.app), false);
        auto fresh = MainViewController::pushFresh(navigation);
        platform.app->commit();
        EXPECT_EQ(navigation.viewControllers().size(), 1u);
        EXPECT_EQ(navigation.topViewController(), fresh.get());
        EXPECT_EQ(fresh->openPanel(), 0);
        EXPECT_EQ(fresh->galleryIndex(), 0);
        EXPECT_TRUE(fresh->isViewLoaded());
    }
}

TEST(DescriptionPanel, LastLineOfTheHistoryCanBeScrolledOntoTheScreen) {
    zvtest::TestPlatform platform;
    std::string history;
    // With 61 lines the text is taller than the 455-point frame as soon as a line takes 7.5
    // points, so there is something to scroll.
    for (int i = 0; i < 60; ++i) history += "Line " + std::to_string(i) + " of the history.\n";
    history += "The very last line.";
    platform.bundle.writeText("Description.txt", history);
    auto delegate = std::make_shared<ZarvelloAppDelegate>();
    platform.app->launch(delegate);
    platform.tap({150, 328});
    platform.wait(1.5);
    // Opens the description panel, which the assertion below needs.
    platform.tap({80, 319});
    auto main = std::dynamic_pointer_cast<MainViewController>(delegate->navigationController()->viewControllers()[0]);
    ASSERT_TRUE(main && main->descriptionPanel());
    // Relies on the text view being the panel's first subview; with another kind of view in front
    // the cast gives null and the test stops.
    auto text = std::dynamic_pointer_cast<TextView>(main->descriptionPanel()->subviews().front());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), history);
    EXPECT_EQ(text->frame(), (Rect{3, 50, 312, 455}));
    // Far beyond the height of the content, so the view ends at the furthest offset it allows.
    text->setContentOffset({0, 1e9});
    // Where the end of the text lies on the screen once scrolled as far as it goes.
    double textEnd = text->frame().y + TextView::kInset + (text->contentSize().height - 2 * TextView::kInset) -
                     text->contentOffset().y;
    // The frame runs from 50 to 505, which is 25 points below the screen's edge at 480. Scrolling
    // the text just to the bottom of the frame would therefore leave its end hidden. The half
    // point allows for rounding.
    EXPECT_LE(textEnd, 480 - TextView::kInset + 0.5);
}
