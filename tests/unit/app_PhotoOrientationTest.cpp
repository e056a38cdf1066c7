// A visitor's photograph, stored turned with an EXIF orientation, is chosen in the photo library and
// saved: the picture the form shows and the JPEG the favourite stores are upright, so any viewer shows
// the favourite the right way up without reading EXIF.
#include <gtest/gtest.h>

#include "CameraViewController.h"
#include "FavouritesFixture.h"
#include "MainViewController.h"
#include "PhotoChecks.h"
#include "PhotoFixtures.h"
#include "TestPlatform.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageDecoder.h"
#include "platform/nav/NavigationController.h"

using namespace zv;

namespace {

// `landscape`: as taken, not stretched to a frame of other proportions.
void expectUpright(cairo_surface_t* s, const std::string& what, bool landscape = true) {
    ASSERT_TRUE(s) << what;
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    if (landscape) EXPECT_GT(w, h) << what;
    zvtest::expectUprightQuarters(s, what);
}

}  // namespace

TEST(PhotoOrientation, EachOfTheEightIsShownAndStoredUpright) {
    zvtest::TempFolder photos;
    zvtest::TestPlatform platform{2, ZV_DEFAULT_BUNDLE, {}, [&](PlatformServices& s) { s.photos = photos.path; }};
    auto navigation = std::make_shared<NavigationController>(*platform.app,
                                                             ViewController::create<MainViewController>(*platform.app));
    platform.app->window().addSubview(navigation->view());
    platform.app->window().makeKeyAndVisible();
    auto screen = ViewController::create<CameraViewController>(*platform.app);
    navigation->pushViewController(screen, false);
    platform.app->commit();
    platform.wait(1);
    Button sender;

    for (int o = 1; o <= 8; ++o) zvtest::writeJpegPhoto(photos.path / ("turned" + std::to_string(o) + ".jpg"), {160, 120, o});
    for (int o = 1; o <= 8; ++o) {
        std::string name = "turned" + std::to_string(o) + ".jpg";
        screen->addAlbumAction(sender);
        platform.app->commit();
        platform.wait(1);
        std::string error;
        ASSERT_TRUE(screen->picker()->pickFile(name, error)) << error;
        platform.app->commit();
        platform.wait(1);
        expectUpright(screen->storeImage()->surface(), name + " as delivered");
        auto& window = platform.app->window();
        auto preview = zvtest::viewNamed<ImageView>(window, "preview");
        expectUpright(preview->image()->surface(), name + " in the form", false);
        zvtest::viewNamed<TextField>(window, "nameField")->setText(name);
        screen->saveAction(sender);
        platform.app->commit();
        platform.wait(1);
        if (auto alert = zvtest::viewNamed<AlertView>(window, "alert"))
            screen->alertViewClickedButtonAtIndex(*alert, 0);
    }

    zvtest::SqliteFile file(platform.documents.path / "favourites.sqlite");
    auto rows = file.rows();
    ASSERT_EQ(rows.size(), 8u);
    for (const auto& row : rows) {
        ASSERT_TRUE(row.image) << *row.name;
        // Decoded without any EXIF reading, as a plain viewer would.
        CairoSurface stored = decodeJpeg(*row.image);
        expectUpright(stored.get(), *row.name + " as stored");
    }
}
