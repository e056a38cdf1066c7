/*
 * Checks the order in which a tiles folder is chosen: the one given in the options, else the
 * bundle's own "tiles" directory, else the fallback. The fixture builds three small bundles on
 * disk before the test and deletes them after it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/app/Options.h"

namespace fs = std::filesystem;

namespace {

// A bundle with its own tiles folder, one without, and one whose "tiles" is a file.
class TilesFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test runs going on at the same time out of each other's folders.
        root = fs::temp_directory_path() / ("zv_tiles_folder_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "own" / "tiles");
        fs::create_directories(root / "plain");
        fs::create_directories(root / "file");
        // The unnamed stream closes at the end of the statement, so the file is complete before
        // the test looks at it.
        std::ofstream(root / "file" / "tiles") << "not a folder";
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

TEST_F(TilesFolder, GivenThenBundlesOwnThenDefault) {
    const fs::path fallback = "/opt/zarvello/tiles";
    struct Case {
        const char* bundle;
        const char* given;
        fs::path expected;
    };
    // A given folder wins even over a bundle that has its own, and it is returned although the
    // test never creates it.
    const Case cases[] = {
        {"own", "", root / "own" / "tiles"},
        {"own", "/srv/tiles", "/srv/tiles"},
        {"plain", "", fallback},
        {"file", "", fallback},
        {"", "", fallback},
    };
    for (const Case& c : cases) {
        zv::Options options;
        // An empty name leaves the option at its default, since joining it to `root` would name
        // the root folder itself.
        if (*c.bundle) options.bundle = root / c.bundle;
        options.tiles = c.given;
        EXPECT_EQ(zv::tilesFolderFor(options, fallback), c.expected) << c.bundle << " " << c.given;
    }
}

}  // namespace
