/*
 * Drives a picker with taps, drags and direct calls on a simulated window, then checks what its
 * delegate hears, what the log says and how its views describe themselves. Stage joins a temporary
 * photos folder, a platform and a screen; its present() shows a picker on that screen, lets
 * thumbnails load and empties the log. A tap goes through the platform to the picker, which
 * reports to the stage's Recorder, and the test compares the recorded strings. Tests write their
 * photos before presenting, and log times count from the start of the simulated clock.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "PhotoFixtures.h"
#include "RecordingScreen.h"
#include "TestPlatform.h"
#include "platform/graphics/Image.h"
#include "platform/media/TestCamera.h"
#include "platform/picker/CameraPane.h"
#include "platform/picker/ImagePicker.h"
#include "platform/picker/LibraryPane.h"
#include "platform/picker/PhotoGridView.h"
#include "platform/picker/PickerControls.h"

using namespace zv;

namespace {

// Turns delegate calls into short strings, such as "40x30", "40x30 edited" or "cancel", so that a
// test compares the whole sequence with one list.
struct Recorder final : ImagePickerDelegate {
    std::vector<std::string> events;
    std::shared_ptr<Image> picture;
    void imagePickerDidFinishPickingImage(ImagePicker&, std::shared_ptr<Image> image,
                                          const PickingEditingInfo& info) override {
        // Reads the sizes before the image is moved into picture below. The image must not be null
        // here.
        events.push_back(std::to_string(image->pixelWidth()) + "x" + std::to_string(image->pixelHeight()) +
                         (info.cropRect ? " edited" : ""));
        picture = std::move(image);
    }
    void imagePickerDidCancel(ImagePicker&) override { events.push_back("cancel"); }
};

// Sets the file's modification time back by hand. Files written one after another would have
// nearly equal times, and a newest-first order could not be relied on.
void age(const std::filesystem::path& path, int minutes) {
    std::filesystem::last_write_time(path,
                                     std::filesystem::file_time_type::clock::now() - std::chrono::minutes(minutes));
}

// A screen on the window that presents pickers, a photos folder and a test camera.
struct Stage {
    // The platform's setup callback reads photos and withCamera through this, so both stand before
    // platform: members are initialised in the order they are declared.
    zvtest::TempFolder photos;
    bool withCamera = true;
    zvtest::TestPlatform platform{1, {}, {}, [this](PlatformServices& s) {
                                      s.photos = photos.path;
                                      if (withCamera)
                                          s.camera = [](RunLoop&, EventLog&) { return std::make_unique<TestCamera>(); };
                                  }};
    std::shared_ptr<zvtest::Events> events = std::make_shared<zvtest::Events>();
    // Needs platform.app and events, so it is declared after both.
    std::shared_ptr<zvtest::RecordingScreen> screen =
        ViewController::create<zvtest::RecordingScreen>(*platform.app, "Screen", Color::rgba(0, 0, 1), events);
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();

    // withCamera gets the argument's value before platform is built, early enough for the setup
    // callback to leave the camera out.
    explicit Stage(bool camera = true) : withCamera(camera) {
        platform.app->window().addSubview(screen->view());
        platform.app->window().makeKeyAndVisible();
        platform.app->commit();
    }
    // Sets the delegate and source before presenting, so the picker comes up with the right pane.
    // The wait moves the clock on by 0.1 s, which is why logged times read 0.100 after the first
    // call and 0.200 after a second. The final takeLog() throws away what opening wrote, leaving
    // only the lines the test itself causes.
    std::shared_ptr<ImagePicker> present(ImageSource source) {
        auto picker = ViewController::create<ImagePicker>(*platform.app);
        picker->setDelegate(recorder);
        picker->setSourceType(source);
        screen->presentModalViewController(picker, false);
        platform.app->commit();
        platform.wait(0.1);  // thumbnails
        platform.takeLog();
        return picker;
    }
};

// The pane's view of the given kind, searched depth first.
std::shared_ptr<View> find(View& root, const std::string& kind) {
    // The root itself can match. With several matches the first in depth-first order wins, and the
    // result is null when there is none.
    if (root.kind() == kind) return root.shared_from_this();
    for (const auto& child : root.subviews())
        if (auto found = find(*child, kind)) return found;
    return nullptr;
}

// Positions on the bottom bar are measured from its top edge, in a window 480 points high.
constexpr double kBarTop = 480 - kPickerBarHeight;
constexpr Point kCancel{8 + 32, kBarTop + 11 + 15};
constexpr Point kShutter{160, kBarTop + 3.5 + 23};

}  // namespace

TEST(ImagePicker, TheLibraryShowsDecodablePicturesNewestFirstAndATapDeliversTheWholePicture) {
    Stage s;
    s.photos.writePng("harbour.png", 40, 30, 0, 0, 1);
    s.photos.writePng("keep.png", 30, 40, 1, 0, 0);
    // Begins like a JPEG but holds no picture, so only decoding can show that it is unusable.
    s.photos.writeText("broken.jpg", "\xFF\xD8\xFF\xE0 and then nothing");
    age(s.photos.path / "harbour.png", 30);
    age(s.photos.path / "keep.png", 10);
    // Makes the broken file the newest of the three. If it were kept it would come first, so
    // first=keep.png and photos=2 below show that it was dropped.
    age(s.photos.path / "broken.jpg", 5);

    auto picker = s.present(ImageSource::PhotoLibrary);
    auto grid = find(*picker->view(), "PhotoGrid");
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->describeContent(), "photos=2 thumbnails=2 first=keep.png offset=0");

    // The first cell is the newest picture; the second the older one.
    s.platform.tap({4 + 75 + 4 + 37, 40});
    // The tap's x is 4 + 75 + 4 + 37 = 120, inside the second cell, which spans 83 to 158. The
    // delivered size is that of the file, 40x30, not of its thumbnail.
    EXPECT_EQ(s.recorder->events, (std::vector<std::string>{"40x30"}));
    EXPECT_EQ(s.platform.takeLog(), "0.100 picker picture harbour.png 40x30\n");
    s.platform.tap({40, 40});
    EXPECT_EQ(s.recorder->events.back(), "30x40");
    // A tap between cells or past the last picture chooses nothing.
    s.platform.tap({4 + 75 + 2, 40});
    // x = 4 + 158 + 37 = 199 is where a third cell would lie, but the folder has only two usable
    // pictures.
    s.platform.tap({4 + 2 * 79 + 37, 40});
    EXPECT_EQ(s.recorder->events.size(), 2u);
    // The picker never leaves by itself.
    EXPECT_EQ(ImagePicker::onScreen(s.platform.app->window()), picker.get());
}

TEST(ImagePicker, AnEmptyFolderSaysSoAndCancelReachesTheDelegate) {
    Stage s;
    auto picker = s.present(ImageSource::PhotoLibrary);
    const View* none = nullptr;
    // Looks only at the pane's direct subviews, by name and not by kind as find() does.
    for (const auto& child : picker->pane()->subviews())
        if (child->name() == "noPhotos") none = child.get();
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->hidden());

    // Cancel only tells the delegate. The picker stays until the screen that presented it
    // dismisses it, as the test does below.
    s.platform.tap(kCancel);
    EXPECT_EQ(s.recorder->events, (std::vector<std::string>{"cancel"}));
    EXPECT_EQ(s.platform.takeLog(), "0.100 picker cancel\n");
    s.screen->dismissModalViewControllerAnimated(false);
    s.platform.app->commit();
    EXPECT_EQ(ImagePicker::onScreen(s.platform.app->window()), nullptr);
}

TEST(ImagePicker, TheCameraRunsWhileOnScreenAndTheShutterTakesAFullSizeStill) {
    Stage s;
    auto picker = s.present(ImageSource::Camera);
    // Holding this pointer keeps the preview alive after the picker is dismissed, so its state can
    // still be asked for at the end.
    auto preview = find(*picker->view(), "CameraPreview");
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->describeContent(), "camera=test running");

    s.platform.tap(kShutter);
    EXPECT_EQ(s.recorder->events, (std::vector<std::string>{"1600x1200"}));
    EXPECT_EQ(s.platform.takeLog(), "0.100 picker picture camera 1600x1200\n");

    // The dismissal is animated, but no time passes before the check: one commit has to be enough
    // to stop the camera.
    s.screen->dismissModalViewControllerAnimated(true);
    s.platform.app->commit();
    EXPECT_EQ(preview->describeContent(), "camera=test stopped");  // at once, not after the slide
}

TEST(ImagePicker, WithoutACameraTheShutterIsDisabled) {
    Stage s(false);
    auto picker = s.present(ImageSource::Camera);
    EXPECT_EQ(find(*picker->view(), "CameraPreview")->describeContent(), "camera=none");
    EXPECT_EQ(find(*picker->view(), "ShutterButton")->describeContent(), "disabled");
    std::string error;
    // No any.png exists in the folder, yet the error speaks of the camera: the missing camera is
    // reported ahead of the missing file.
    EXPECT_FALSE(picker->pickFile("any.png", error));
    EXPECT_EQ(error, "the picker has no camera");
}

TEST(ImagePicker, ANewSourceOnScreenGoesUnderTheViewsLaidOverThePicker) {
    Stage s;
    s.photos.writePng("harbour.png", 40, 30, 0, 0, 1);
    auto picker = s.present(ImageSource::Camera);
    auto overlay = std::make_shared<View>(Rect{0, 0, 320, 45});
    overlay->setName("overlay");
    picker->view()->addSubview(overlay);
    // Fetched before the source changes, because the camera pane leaves the view tree and find()
    // would no longer reach it.
    auto preview = find(*picker->view(), "CameraPreview");

    picker->setSourceType(ImageSource::PhotoLibrary);
    EXPECT_EQ(s.platform.takeLog(), "0.100 picker source photoLibrary\n");
    const auto& layers = picker->view()->subviews();
    // The old pane is gone and the new one took its place at index 0, below the overlay. Added at
    // the end instead, it would cover the overlay.
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0]->kind(), "LibraryPane");
    EXPECT_EQ(layers[1]->name(), "overlay");
    EXPECT_EQ(preview->describeContent(), "camera=test stopped");
    // The wait inside present() passed while the camera pane was showing, so the new library pane
    // needs its own time for thumbnails.
    s.platform.wait(0.1);
    EXPECT_EQ(find(*picker->view(), "PhotoGrid")->describeContent(),
              "photos=1 thumbnails=1 first=harbour.png offset=0");
}

TEST(ImagePicker, AScriptPicksByFileNameOrShowsAFileToTheCamera) {
    Stage s;
    s.photos.writePng("harbour.png", 40, 30, 0, 0, 1);
    s.photos.writeText("broken.png", "\x89PNG\r\n\x1A\n but no more");
    auto library = s.present(ImageSource::PhotoLibrary);
    std::string error;
    // The library takes either a bare name, looked up in the photos folder, or a full path; both
    // deliver the same picture.
    EXPECT_TRUE(library->pickFile("harbour.png", error)) << error;
    EXPECT_TRUE(library->pickFile(s.photos.path / "harbour.png", error)) << error;
    EXPECT_FALSE(library->pickFile("broken.png", error));  // dropped when its thumbnail failed
    EXPECT_EQ(error, (s.photos.path / "broken.png").string() + " is not in the photo library");
    EXPECT_FALSE(library->pickFile("elsewhere.png", error));
    // The two refused names left no trace with the delegate.
    EXPECT_EQ(s.recorder->events, (std::vector<std::string>{"40x30", "40x30"}));
    s.screen->dismissModalViewControllerAnimated(false);

    auto camera = s.present(ImageSource::Camera);
    // The camera, too, finds a bare name in the photos folder, and the log names camera as the
    // source although the picture came from a file.
    EXPECT_TRUE(camera->pickFile("harbour.png", error)) << error;
    EXPECT_EQ(s.platform.takeLog(), "0.200 picker picture camera 40x30\n");
    // The library had already dropped this file, so there the error was about membership. The
    // camera keeps no list and reports the failed decoding itself.
    EXPECT_FALSE(camera->pickFile("broken.png", error));
    EXPECT_EQ(error, "no picture to take in " + (s.photos.path / "broken.png").string() + ": it does not decode");
}

TEST(ImagePicker, OnlyThePickerOnTopOfThePresentationsIsOnScreen) {
    Stage s;
    EXPECT_EQ(ImagePicker::onScreen(s.platform.app->window()), nullptr);
    auto picker = s.present(ImageSource::PhotoLibrary);
    EXPECT_EQ(ImagePicker::onScreen(s.platform.app->window()), picker.get());
    auto other = ViewController::create<zvtest::RecordingScreen>(*s.platform.app, "Other", Color::white(), s.events);
    picker->presentModalViewController(other, false);
    // The picker is still presented, but another controller now lies over it, so the answer is
    // null and not the covered picker.
    EXPECT_EQ(ImagePicker::onScreen(s.platform.app->window()), nullptr);
}

TEST(ImagePicker, TheGridAsksForThumbnailsInSightAndStartsBelowWhatCoversItsTop) {
    Stage s;
    zvtest::writeJpegPhoto(s.photos.path / "original.jpg", {400, 300, 6});
    // Hard links give 500 more names to one JPEG without writing its data again. They share one
    // modification time, so the test relies on no particular name at an index.
    for (int i = 0; i < 500; ++i)
        std::filesystem::create_hard_link(s.photos.path / "original.jpg", s.photos.path / ("p" + std::to_string(i) + ".jpg"));
    // Built by hand and not with present(), because the overlay height is set before the source
    // and the presentation.
    auto picker = ViewController::create<ImagePicker>(*s.platform.app);
    picker->setOverlayTop(45);  // a bar laid over the picker's top, as the capture screen lays its buttons
    picker->setSourceType(ImageSource::PhotoLibrary);
    s.screen->presentModalViewController(picker, false);
    s.platform.app->commit();
    s.platform.wait(0.5);
    auto grid = std::static_pointer_cast<PhotoGridView>(find(*picker->view(), "PhotoGrid"));
    ASSERT_TRUE(grid);
    // The cast holds only while the source is PhotoLibrary; with the camera the pane is of another
    // type.
    auto& library = static_cast<LibraryPane&>(*picker->pane()).library();
    // Counts afresh on each call how many photos hold a thumbnail at that moment.
    auto made = [&] {
        return std::count_if(library.photos().begin(), library.photos().end(), [](const auto& p) { return bool(p.thumbnail); });
    };
    // The first row shows below the bar and is where the grid rests when dragged back to the top.
    EXPECT_EQ(grid->contentOffset().y, -45);
    EXPECT_EQ(grid->minimumContentOffset().y, -45);
    // Six rows in sight and a screen ahead: a small part of the folder.
    EXPECT_GT(made(), 20);
    // Cells repeat every 79 points, so four fit across 320 and six rows make 24. A screen ahead
    // adds about as many again, well under 80 and far from the folder's 501.
    EXPECT_LT(made(), 80);
    EXPECT_TRUE(library.photos()[0].thumbnail);
    EXPECT_FALSE(library.photos()[400].thumbnail);

    // Jumps straight to the row of photo 400, which had no thumbnail a moment ago, so the grid
    // must ask for a new batch there.
    grid->setContentOffset({0, PhotoGridView::cellRect(400).y});
    s.platform.wait(0.5);
    EXPECT_TRUE(library.photos()[400].thumbnail);
    EXPECT_LE(library.cachedBytes(), library.cacheLimit());
    // Upright: the turned photograph's red quarter at the thumbnail's top left.
    EXPECT_TRUE(zvtest::near(zvtest::pixelAt(library.photos()[400].thumbnail.get(), 10, 10), 0xFF0000));
}

TEST(ImagePicker, AFlickGoesOnWhileThumbnailsArrive) {
    Stage s;
    zvtest::writeJpegPhoto(s.photos.path / "original.jpg", {200, 150});
    for (int i = 0; i < 400; ++i)
        std::filesystem::create_hard_link(s.photos.path / "original.jpg", s.photos.path / ("p" + std::to_string(i) + ".jpg"));
    auto picker = s.present(ImageSource::PhotoLibrary);
    auto grid = std::static_pointer_cast<PhotoGridView>(find(*picker->view(), "PhotoGrid"));
    auto& app = *s.platform.app;
    // Six moves of 50 points, one each 1/60 s, make about 3000 points a second, and the finger
    // lifts where the last move ended, so the grid is left gliding.
    app.touchDown(1, {160, 400});
    for (int k = 1; k <= 6; ++k) {
        s.platform.wait(1.0 / 60);
        app.touchMove(1, {160, 400 - 50.0 * k});
    }
    app.touchUp(1, {160, 100});
    ASSERT_TRUE(grid->decelerating());
    double before = grid->contentOffset().y;
    // Ten frames are a sixth of a second. At the starting speed that would be about 500 points, so
    // the 100 asked for below leaves ample room for slowing down.
    for (int k = 0; k < 10; ++k) s.platform.wait(1.0 / 60);  // rows come into sight, their thumbnails arrive
    EXPECT_TRUE(grid->decelerating());
    EXPECT_GT(grid->contentOffset().y, before + 100);
}
