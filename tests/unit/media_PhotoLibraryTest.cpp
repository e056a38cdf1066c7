#include <gtest/gtest.h>

#include <chrono>

#include "TestPlatform.h"
#include "platform/media/PhotoLibrary.h"

using namespace zv;

namespace {

void age(const std::filesystem::path& path, int minutes) {
    std::filesystem::last_write_time(path,
                                     std::filesystem::file_time_type::clock::now() - std::chrono::minutes(minutes));
}

std::vector<std::string> names(const PhotoLibrary& library) {
    std::vector<std::string> out;
    for (const auto& photo : library.photos()) out.push_back(photo.path.filename().string());
    return out;
}

TEST(PhotoLibrary, OffersDecodablePicturesNewestFirst) {
    zvtest::TestPlatform platform;
    zvtest::TempFolder folder;
    folder.writePng("harbour.png", 40, 30, 0, 0, 1);
    folder.writePng("keep.png", 30, 40, 1, 0, 0);
    folder.writePng("gate.dat", 20, 20, 0, 1, 0);                         // a picture whatever its name
    folder.writeText("notes.jpg", "not a picture");                       // a name is not enough
    folder.writeText("broken.jpg", "\xFF\xD8\xFF\xE0 and then nothing");  // starts like one, does not decode
    std::filesystem::create_directories(folder.path / "older");
    folder.writePng("older/inner.png", 10, 10, 1, 1, 1);  // only the folder's own files
    age(folder.path / "harbour.png", 30);
    age(folder.path / "keep.png", 10);
    age(folder.path / "gate.dat", 20);
    age(folder.path / "broken.jpg", 5);

    PhotoLibrary library(folder.path, platform.app->runLoop(), 64);
    EXPECT_EQ(names(library), (std::vector<std::string>{"broken.jpg", "keep.png", "gate.dat", "harbour.png"}));
    int changes = 0;
    library.setChanged([&] { ++changes; });
    std::vector<std::string> notes;
    library.setNotes([&](const std::string& note) { notes.push_back(note); });
    library.want(0, 5, 0);
    platform.wait(0.1);
    EXPECT_EQ(changes, 0);  // nothing is made before the library is on screen
    library.loadThumbnails();
    platform.wait(0.1);
    EXPECT_EQ(names(library), (std::vector<std::string>{"keep.png", "gate.dat", "harbour.png"}));
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(notes, (std::vector<std::string>{"photos: broken.jpg does not decode (JPEG datastream contains no image): left out"}));
    for (const auto& photo : library.photos()) {
        ASSERT_TRUE(photo.thumbnail) << photo.path;
        EXPECT_EQ(cairo_image_surface_get_width(photo.thumbnail.get()), 64);
    }
    // Scale-to-fill: the tall red picture fills the whole square.
    EXPECT_EQ(zvtest::pixelAt(library.photos()[0].thumbnail.get(), 1, 1) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(zvtest::pixelAt(library.photos()[0].thumbnail.get(), 62, 62) & 0xFFFFFF, 0xFF0000u);
}

TEST(PhotoLibrary, AMissingFolderIsAnEmptyLibrary) {
    zvtest::TestPlatform platform;
    PhotoLibrary library("/nonexistent/pictures", platform.app->runLoop(), 64);
    library.loadThumbnails();
    platform.wait(0.1);
    EXPECT_TRUE(library.photos().empty());
}

TEST(PhotoLibrary, GoingAwayWhileDecodingIsSafe) {
    zvtest::TestPlatform platform;
    zvtest::TempFolder folder;
    for (int i = 0; i < 20; ++i) folder.writePng("p" + std::to_string(i) + ".png", 400, 300, 0.5, 0.5, 0.5);
    {
        PhotoLibrary library(folder.path, platform.app->runLoop(), 64);
        library.loadThumbnails();
    }
    platform.wait(0.1);  // posts made before it went away find it gone
}

}  // namespace
