#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "MainViewController.h"
#include "TestPlatform.h"
#include "ZarvelloAppDelegate.h"
#include "platform/graphics/Image.h"

using namespace zv;

namespace {

// Where the gallery's controls appear once the landscape photograph has turned onto the portrait
// screen: a landscape point (x, y) shows at (320 - y, x).
constexpr Point kBackOnScreen{287, 43};
constexpr Point kPreviousOnScreen{160, 63};
constexpr Point kNextOnScreen{160, 417};
constexpr Point kPhotoArea{160, 150};

// The main screen of a launched app, past the intro, on a bundle of three plain photographs
// (red a.png, green b.png, blue c.png) and the given images.txt (none: no list at all).
struct Gallery {
    zvtest::TestPlatform platform;
    std::shared_ptr<ZarvelloAppDelegate> delegate = std::make_shared<ZarvelloAppDelegate>();

    explicit Gallery(std::optional<std::string> list = "a.png\r\nb.png\r\nc.png") {
        platform.bundle.writePng("a.png", 480, 320, 1, 0, 0);
        platform.bundle.writePng("b.png", 480, 320, 0, 1, 0);
        platform.bundle.writePng("c.png", 480, 320, 0, 0, 1);
        if (list) platform.bundle.writeText("images.txt", *list);
        for (const char* sound : {"2.wav", "click_off.wav", "button-47.wav"}) platform.bundle.writeText(sound, "");
        platform.app->launch(delegate);
        platform.tap({150, 328});  // agree
        platform.wait(1.5);
        platform.takeLog();
    }
    MainViewController& main() {
        return dynamic_cast<MainViewController&>(*delegate->navigationController()->topViewController());
    }
    // The gallery panel on screen (the field `tempView`).
    std::shared_ptr<View> panel() { return zvtest::viewNamed(*main().view(), "tempView"); }
    void tapAndSettle(Point p) {
        platform.tap(p);
        platform.wait(1);
    }
    // Which entry shows and what picture it gives, as "index:name" ("none" for no picture).
    std::string shown() {
        auto& screen = main();
        const auto& pattern = screen.galleryPhoto()->backgroundColor().pattern;
        return std::to_string(screen.galleryIndex()) + ":" + (pattern ? pattern->name() : "none");
    }
    unsigned pixel(int x, int y) { return zvtest::pixelAt(platform.app->compositor().framebuffer(), x, y); }
};

}  // namespace

TEST(GalleryPanel, ArrowsStepThroughTheListAndWrapAtBothEnds) {
    struct Case {
        const char* what;
        std::optional<std::string> list;
        const char* steps;               // f: next arrow, b: previous arrow
        std::vector<std::string> shown;  // on opening, then after each step
    } cases[] = {
        {"three: forward to the last, then the first",
         "a.png\r\nb.png\r\nc.png",
         "fff",
         {"0:a.png", "1:b.png", "2:c.png", "0:a.png"}},
        {"three: backward from the first to the last",
         "a.png\r\nb.png\r\nc.png",
         "bbb",
         {"0:a.png", "2:c.png", "1:b.png", "0:a.png"}},
        {"one photograph stays", "a.png", "fb", {"0:a.png", "0:a.png", "0:a.png"}},
        {"a final CRLF is a step with no picture",
         "a.png\r\nb.png\r\n",
         "fffb",
         {"0:a.png", "1:b.png", "2:none", "0:a.png", "2:none"}},
        {"an entry naming no picture is stepped over like any",
         "a.png\r\nmissing.png\r\nb.png",
         "ff",
         {"0:a.png", "1:none", "2:b.png"}},
        {"bare line feeds: one entry that names nothing", "a.png\nb.png", "fb", {"0:none", "0:none", "0:none"}},
        {"no images.txt: nothing shows and the index stays 0",
         std::nullopt,
         "fbb",
         {"0:none", "0:none", "0:none", "0:none"}},
        {"an empty images.txt is one empty entry", "", "f", {"0:none", "0:none"}},
    };
    for (const auto& c : cases) {
        Gallery gallery(c.list);
        gallery.tapAndSettle(kPhotoArea);
        std::vector<std::string> shown{gallery.shown()};
        for (const char* step = c.steps; *step; ++step) {
            gallery.platform.takeLog();
            gallery.tapAndSettle(*step == 'f' ? kNextOnScreen : kPreviousOnScreen);
            std::string log = gallery.platform.takeLog();
            // The arrow clicks at touch down; the new picture fades in with no pause.
            EXPECT_NE(log.find("sound button-47.wav"), std::string::npos) << c.what;
            EXPECT_NE(log.find(*step == 'f' ? "transition fade fromBottom 0.500 on photoView"
                                            : "transition fade fromTop 0.500 on photoView"),
                      std::string::npos)
                << c.what << "\n"
                << log;
            EXPECT_EQ(log.find("sleep"), std::string::npos) << c.what;
            shown.push_back(gallery.shown());
        }
        EXPECT_EQ(shown, c.shown) << c.what;
        EXPECT_EQ(gallery.main().listCount(), static_cast<int>(gallery.main().listEntries().size())) << c.what;
    }
}

TEST(GalleryPanel, OpensWithAPauseAndTheSoundThenTurnsIntoPlace) {
    Gallery gallery;
    gallery.platform.tap(kPhotoArea);
    EXPECT_EQ(gallery.platform.takeLog(),
              "1.880 sound click_off.wav\n"
              "1.880 log a.png\\r\\nb.png\\r\\nc.png\n"
              "1.880 sleep 0.380\n"
              "2.260 sound 2.wav\n"
              "2.260 animate 0.500 easeInOut on photoView\n");
    auto& main = gallery.main();
    EXPECT_EQ(main.openPanel(), 2);
    auto panel = gallery.panel();
    ASSERT_TRUE(panel && main.galleryPhoto());
    EXPECT_EQ(panel->superview(), main.view().get());
    EXPECT_EQ(main.galleryPhoto()->superview(), panel.get());

    // Rigid all the way: the landscape rectangle keeps its size and only turns and moves.
    for (double t : {0.0, 0.1, 0.25, 0.4, 0.5}) {
        PresentedState s = main.galleryPhoto()->presentedState(2.260 + t);
        EXPECT_EQ(s.bounds, (Rect{0, 0, 480, 320})) << t;
        EXPECT_NEAR(std::hypot(s.transform.a, s.transform.b), 1, 1e-9) << t;
        EXPECT_NEAR(s.transform.a * s.transform.c + s.transform.b * s.transform.d, 0, 1e-9) << t;
        double eased = applyCurve(AnimationCurve::EaseInOut, t / 0.5);
        EXPECT_NEAR(std::atan2(s.transform.b, s.transform.a), eased * M_PI / 2, 1e-9) << t;
        EXPECT_NEAR(s.center.x, 240 - 80 * eased, 1e-9) << t;
        EXPECT_NEAR(s.center.y, 160 + 80 * eased, 1e-9) << t;
    }
    gallery.platform.wait(0.6);
    EXPECT_FALSE(main.galleryPhoto()->animation());
    EXPECT_NEAR(main.galleryPhoto()->frame().width, 320, 1e-9);
    EXPECT_NEAR(main.galleryPhoto()->frame().height, 480, 1e-9);
    // The photograph's top-left corner lies at the screen's top right: red there, the whole screen red.
    EXPECT_EQ(gallery.pixel(318, 1), 0xFFFF0000u);
    EXPECT_EQ(gallery.pixel(1, 478), 0xFFFF0000u);
}

TEST(GalleryPanel, ControlsTakeTouchesWhereTheyAppearOnTheTurnedScreen) {
    Gallery gallery;
    gallery.tapAndSettle(kPhotoArea);
    struct Case {
        Point at;
        const char* expected;
    } cases[] = {
        {kBackOnScreen, "galleryBackButton"},
        {kPreviousOnScreen, "previousButton"},
        {kNextOnScreen, "nextButton"},
        {{40, 30}, "photoView"},    // where the back button would be unturned
        {{60, 300}, "photoView"},   // where the next arrow would be unturned
        {{300, 440}, "photoView"},  // the menu beneath takes nothing while the panel is open
    };
    for (const auto& c : cases) {
        View* hit = gallery.platform.app->window().hitTest(c.at);
        EXPECT_EQ(hit ? hit->name() : "none", c.expected) << c.at.x << ", " << c.at.y;
    }
}

TEST(GalleryPanel, TheNewPhotographFadesInOverTheTurnedView) {
    Gallery gallery;
    gallery.tapAndSettle(kPhotoArea);
    gallery.platform.tap(kNextOnScreen);
    gallery.platform.wait(0.25);
    unsigned halfway = gallery.pixel(100, 240);
    EXPECT_NEAR((halfway >> 16) & 0xFF, 128, 3);  // red a.png going
    EXPECT_NEAR((halfway >> 8) & 0xFF, 128, 3);   // green b.png coming
    gallery.platform.wait(0.3);
    EXPECT_EQ(gallery.pixel(100, 240), 0xFF00FF00u);
}

TEST(GalleryPanel, ClosingKeepsThePhotographForTheNextOpeningOfTheSameMainScreen) {
    Gallery gallery;
    gallery.tapAndSettle(kPhotoArea);
    gallery.tapAndSettle(kNextOnScreen);
    gallery.tapAndSettle(kNextOnScreen);
    gallery.platform.takeLog();
    auto panel = gallery.panel();
    gallery.tapAndSettle(kBackOnScreen);
    EXPECT_EQ(gallery.platform.takeLog(),
              "5.260 sound click_off.wav\n"
              "5.260 transition fade fromLeft 0.300 on MainViewController\n");
    EXPECT_EQ(panel->superview(), nullptr);
    EXPECT_EQ(gallery.main().openPanel(), 2);

    gallery.tapAndSettle(kPhotoArea);
    EXPECT_NE(gallery.panel(), panel);  // a panel built anew
    EXPECT_EQ(gallery.shown(), "2:c.png");

    gallery.tapAndSettle(kBackOnScreen);
    MainViewController::pushFresh(*gallery.delegate->navigationController());
    gallery.platform.app->commit();
    gallery.tapAndSettle(kPhotoArea);
    EXPECT_EQ(gallery.shown(), "0:a.png");
}
