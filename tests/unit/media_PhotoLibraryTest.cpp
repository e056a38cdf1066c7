/*
 * Runs the photo library on temporary folders and checks what it lists, when it makes thumbnails
 * and lets them go, and how it treats files that are too large or do not decode. The list is
 * filled by the constructor from the folder. Thumbnails come later through the run loop, once
 * loadThumbnails has been called and want has named a range, in either order. Tests that look at
 * thumbnails, notes or changes therefore do both and let the platform wait first.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "PhotoFixtures.h"
#include "TestPlatform.h"
#include "platform/graphics/Image.h"
#include "platform/media/PhotoLibrary.h"

using namespace zv;

namespace {

// Sets the write time back by hand, because files written one right after another may be too close
// in time to give a certain order.
void age(const std::filesystem::path& path, int minutes) {
    std::filesystem::last_write_time(path,
                                     std::filesystem::file_time_type::clock::now() - std::chrono::minutes(minutes));
}

// Keeps the library's own order, so comparing the result checks the sorting as well as the
// contents.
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
    // The order is by age: 5, 10, 20 and 30 minutes. notes.jpg is already missing, while
    // broken.jpg is still listed because its first bytes look right and nothing has been decoded
    // yet.
    EXPECT_EQ(names(library), (std::vector<std::string>{"broken.jpg", "keep.png", "gate.dat", "harbour.png"}));
    int changes = 0;
    library.setChanged([&] { ++changes; });
    std::vector<std::string> notes;
    library.setNotes([&](const std::string& note) { notes.push_back(note); });
    // The range ends at 5 although four files are listed; an end past the list is accepted.
    library.want(0, 5, 0);
    platform.wait(0.1);
    EXPECT_EQ(changes, 0);  // nothing is made before the library is on screen
    library.loadThumbnails();
    platform.wait(0.1);
    EXPECT_EQ(names(library), (std::vector<std::string>{"keep.png", "gate.dat", "harbour.png"}));
    // As many changes as files were listed at first: three thumbnails made and one entry taken
    // out.
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(notes, (std::vector<std::string>{"photos: broken.jpg does not decode (JPEG datastream contains no image): left out"}));
    for (const auto& photo : library.photos()) {
        ASSERT_TRUE(photo.thumbnail) << photo.path;
        EXPECT_EQ(cairo_image_surface_get_width(photo.thumbnail.get()), 64);
    }
    // Scale-to-fill: the tall red picture fills the whole square.
    EXPECT_EQ(zvtest::pixelAt(library.photos()[0].thumbnail.get(), 1, 1) & 0xFFFFFF, 0xFF0000u);
    // Two opposite corners are looked at because keep.png is 30 x 40: fitted whole it would be 48
    // x 64 and leave 16 columns of the square bare.
    EXPECT_EQ(zvtest::pixelAt(library.photos()[0].thumbnail.get(), 62, 62) & 0xFFFFFF, 0xFF0000u);
}

TEST(PhotoLibrary, AFolderOfThousandsHoldsThumbnailsOnlyNearSightAndWithinItsBytes) {
    zvtest::TestPlatform platform;
    zvtest::TempFolder folder;
    zvtest::writeJpegPhoto(folder.path / "original.jpg", {64, 48, 6});
    // Hard links give 3000 more names to one file, so a folder of 3001 photographs costs the disk
    // one picture.
    for (int i = 0; i < 3000; ++i)
        std::filesystem::create_hard_link(folder.path / "original.jpg", folder.path / ("p" + std::to_string(i) + ".jpg"));
    constexpr size_t kThumbnailBytes = 32 * 32 * 4;
    // The limit is 60 thumbnails of 32 x 32 x 4 = 4096 bytes, 245760 in all: room for the 48
    // wanted at a time, but far from enough for 3001.
    PhotoLibrary library(folder.path, platform.app->runLoop(), 32, 60 * kThumbnailBytes);
    ASSERT_EQ(library.photos().size(), 3001u);
    library.loadThumbnails();

    // Collects the indices that have a thumbnail at this moment, in rising order, so back() is the
    // furthest one.
    auto made = [&] {
        std::vector<size_t> out;
        for (size_t i = 0; i < library.photos().size(); ++i)
            if (library.photos()[i].thumbnail) out.push_back(i);
        return out;
    };
    // In sight 24, then 24 ahead; nothing behind the first.
    library.want(0, 24, 24);
    platform.wait(0.1);
    EXPECT_EQ(made().size(), 48u);
    // With 48 different indices and 47 as the highest, the thumbnails made are exactly 0 to 47.
    EXPECT_EQ(made().back(), 47u);

    // Scrolled through to the end, a screen at a time: what is in sight is always there, and the cache
    // never holds more than its bytes.
    size_t most = 0;
    // The last step starts at 3000, as 24 x 125 = 3000, and has one photograph left in sight. want
    // is then given an end past the list, and the loop below needs its min to stay inside.
    for (size_t first = 0; first < 3001; first += 24) {
        library.want(first, first + 24, 24);
        platform.wait(0.01);
        // Taken at every step, since a look at the end alone would miss a cache that had grown
        // past its limit on the way.
        most = std::max(most, library.cachedBytes());
        for (size_t i = first; i < std::min<size_t>(first + 24, 3001); ++i)
            ASSERT_TRUE(library.photos()[i].thumbnail) << i;
    }
    EXPECT_LE(most, library.cacheLimit());
    // The library's own count has to agree with the thumbnails that can be seen, or the limit
    // would be kept on a wrong figure.
    EXPECT_EQ(library.cachedBytes(), made().size() * kThumbnailBytes);
    EXPECT_FALSE(library.photos()[0].thumbnail);  // let go long ago
    // Thumbnails of a turned photograph are upright: red at the top left.
    EXPECT_TRUE(zvtest::near(zvtest::pixelAt(library.photos()[3000].thumbnail.get(), 4, 4), 0xFF0000));
}

TEST(PhotoLibrary, APhotographPastTheBoundStaysListedMarkedAndCannotBeChosen) {
    zvtest::TestPlatform platform;
    zvtest::TempFolder folder;
    // Past the bound on both sides: 20000 over 16384 and 15000 over 12288.
    auto vast = zvtest::jpegClaimingSize(20000, 15000);
    // The stream is a temporary, so it is closed at the end of this statement and the file is
    // complete before the library reads the folder.
    std::ofstream(folder.path / "vast.jpg", std::ios::binary)
        .write(reinterpret_cast<const char*>(vast.data()), std::streamsize(vast.size()));
    auto large = zvtest::jpegClaimingSize(16384, 12288);  // as large as it may be
    std::ofstream(folder.path / "large.jpg", std::ios::binary)
        .write(reinterpret_cast<const char*>(large.data()), std::streamsize(large.size()));
    PhotoLibrary library(folder.path, platform.app->runLoop(), 32);
    std::vector<std::string> notes;
    library.setNotes([&](const std::string& note) { notes.push_back(note); });
    library.loadThumbnails();
    library.want(0, 2, 0);
    platform.wait(0.1);
    // The file written last comes first; the checks below rely on index 0 being large.jpg and
    // index 1 vast.jpg.
    ASSERT_EQ(names(library), (std::vector<std::string>{"large.jpg", "vast.jpg"}));
    EXPECT_TRUE(library.photos()[0].thumbnail);
    EXPECT_TRUE(library.photos()[1].tooLarge);
    EXPECT_EQ(notes, (std::vector<std::string>{"photos: vast.jpg is larger than 16384 x 12288: shown marked, cannot be chosen"}));
    std::string error;
    EXPECT_FALSE(PhotoLibrary::load(folder.path / "vast.jpg", &error));
    // load gives the bare reason, without the file's name that the note puts in front of it.
    EXPECT_EQ(error, "is larger than 16384 x 12288");
    auto picked = PhotoLibrary::load(folder.path / "large.jpg", &error);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->pixelWidth(), 2048);  // one decode at an eighth
}

TEST(PhotoLibrary, AMissingFolderIsAnEmptyLibrary) {
    zvtest::TestPlatform platform;
    // Constructing on a folder that does not exist must neither throw nor fail later, when
    // thumbnails are asked for.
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
        // The inner block ends the library's life while the platform lives on. Without it the
        // library would outlast the wait below, and posts arriving after its end would go
        // untested.
        PhotoLibrary library(folder.path, platform.app->runLoop(), 64);
        library.loadThumbnails();
    }
    platform.wait(0.1);  // posts made before it went away find it gone
}

}  // namespace
