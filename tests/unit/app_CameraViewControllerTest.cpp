#include <gtest/gtest.h>

#include "CameraViewController.h"
#include "CaptureScreen.h"
#include "TestPlatform.h"
#include "platform/media/TestCamera.h"

using namespace zv;

namespace {

// The capture screen with a test camera or none, its log read from its opening on.
struct CaptureScreen : zvtest::CaptureScreen {
    explicit CaptureScreen(bool camera)
        : zvtest::CaptureScreen([camera](PlatformServices& s) {
              if (camera) s.camera = [](RunLoop&, EventLog&) { return std::make_unique<TestCamera>(); };
          }) {
        platform.takeLog();
    }
};

}  // namespace

TEST(CameraViewController, ARebuildStopsTheOldLocationManagerAndTheOldMapSpeaksNoMore) {
    CaptureScreen s(true);
    auto firstManager = s.screen->locationManager();
    auto firstMap = s.screen->myMapView();
    ASSERT_TRUE(firstManager && firstMap);
    EXPECT_TRUE(firstManager->updating());

    s.screen->mapButtonAction(s.sender);
    EXPECT_FALSE(firstManager->updating());  // replaced: stopped, and it would tell the screen nothing
    EXPECT_NE(s.screen->locationManager(), firstManager);
    s.platform.app->location().inject({10.5, 20.25});
    EXPECT_EQ(s.screen->position(), (Coordinate{10.5, 20.25}));

    // Saving or cancelling the form rebuilds camera mode with a new map; the old one's callbacks are
    // not the screen's business.
    s.deliverPicture();
    s.screen->cancelAction(s.sender);
    auto secondMap = s.screen->myMapView();
    EXPECT_NE(secondMap, firstMap);
    EXPECT_FALSE(firstMap->showsUserLocation());  // the old map follows the visitor no longer
    s.screen->regionDidChange(*firstMap, false);
    s.screen->regionWillChange(*firstMap, true);
    EXPECT_EQ(s.screen->myMapView(), secondMap);
    EXPECT_EQ(s.screen->position(), (Coordinate{10.5, 20.25}));  // kept across rebuilds with a camera
}

TEST(CameraViewController, TheFormShowsZeroAsSouthAndWestWithItsTrailingSpace) {
    CaptureScreen s(true);
    s.platform.app->location().inject({0, 0});  // a real fix at 0, 0, not the site standing in
    s.deliverPicture();
    ASSERT_TRUE(s.view<View>("saveViewDetail") && s.view<View>("saveViewDetail")->superview());
    EXPECT_EQ(s.view<Label>("latlabel")->text(), "0º 0' 0.00s S ");
    EXPECT_EQ(s.view<Label>("longlabel")->text(), "0º 0' 0.00s W ");
    // The preview shows a copy at its own size, never the whole picture resampled each frame.
    ASSERT_TRUE(s.view<ImageView>("preview")->image());
    EXPECT_EQ(s.view<ImageView>("preview")->image()->size(), (Size{160, 220}));
    EXPECT_EQ(s.view<ImageView>("preview")->image()->pixelWidth(), int(160 * s.platform.app->scale()));
    EXPECT_EQ(s.screen->locationManager()->updating(), false);  // stopped with the picture
}

TEST(CameraViewController, TheDescriptionsReturnKeyClosesTheKeyboardAndPastedLineBreaksStay) {
    CaptureScreen s(true);
    s.deliverPicture();
    s.platform.tap({160, 200});  // the description
    ASSERT_TRUE(s.view<TextView>("desField")->editing());
    s.platform.app->typeText("Walls");
    s.platform.app->pressKey(Key::Return);
    EXPECT_EQ(s.view<TextView>("desField")->text(), "Walls");
    EXPECT_FALSE(s.view<TextView>("desField")->editing());

    s.platform.tap({160, 200});
    s.platform.app->clipboard().setText("Pasted text\nsecond line");
    s.platform.app->pressKey(Key::Paste);
    EXPECT_EQ(s.view<TextView>("desField")->text(), "WallsPasted text\nsecond line");
    // The rule itself: only a lone line feed is refused.
    TextView& view = *s.view<TextView>("desField");
    EXPECT_TRUE(s.screen->textViewShouldChangeTextInRange(view, {0, 0}, "\n\n"));
    EXPECT_TRUE(s.screen->textViewShouldChangeTextInRange(view, {0, 0}, "a\n"));
    EXPECT_TRUE(view.editing());
    EXPECT_FALSE(s.screen->textViewShouldChangeTextInRange(view, {0, 0}, "\n"));
    EXPECT_FALSE(view.editing());

    // The name field's return key ends its editing.
    s.platform.tap({60, 103});
    ASSERT_TRUE(s.view<TextField>("nameField")->editing());
    s.platform.app->pressKey(Key::Return);
    EXPECT_FALSE(s.view<TextField>("nameField")->editing());
}

TEST(CameraViewController, WithoutACameraEachSiteMapStartsAtTheSiteAndAPictureTakesTheMapsCentre) {
    CaptureScreen s(false);
    Coordinate site{static_cast<double>(56.79812f), static_cast<double>(-2.344650f)};
    EXPECT_EQ(s.screen->position(), site);
    EXPECT_EQ(s.screen->locationManager(), nullptr);  // no positioning in this configuration
    EXPECT_EQ(s.screen->mapSpan().latitudeDelta, static_cast<double>(0.009f));

    s.screen->myMapView()->setCenterCoordinate({56.8, -2.35}, false);
    s.deliverPicture();
    EXPECT_EQ(s.screen->position(), (Coordinate{56.8, -2.35}));
    EXPECT_EQ(s.view<Label>("latlabel")->text(), "56º 47' 60.00s N ");

    // Cancelling the form builds the site map again, back at the site; the old map is gone.
    auto before = s.view<View>("mapViewDetail");
    s.screen->cancelAction(s.sender);
    EXPECT_EQ(s.screen->position(), site);
    EXPECT_EQ(before->superview(), nullptr);
    EXPECT_EQ(s.screen->view()->subviews().size(), 1u);
}

TEST(CameraViewController, WithACameraTheSiteStandsInUntilTheFirstFixAndNotAfter) {
    CaptureScreen s(true);
    Coordinate site{static_cast<double>(56.79812f), static_cast<double>(-2.344650f)};
    EXPECT_EQ(s.screen->position(), site);
    EXPECT_EQ(s.screen->mapRegion().center, site);

    // A rebuild before any fix keeps the site; after one, the fix is kept across rebuilds.
    s.screen->camButtonAction(s.sender);
    EXPECT_EQ(s.screen->position(), site);
    s.platform.app->location().inject({48.1, 6.5});
    s.deliverPicture();
    s.screen->cancelAction(s.sender);
    EXPECT_EQ(s.screen->position(), (Coordinate{48.1, 6.5}));
    EXPECT_EQ(s.screen->mapRegion().center, (Coordinate{48.1, 6.5}));
}
