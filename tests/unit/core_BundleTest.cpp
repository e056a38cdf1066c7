/*
 * Checks how files are found by name in a bundle's folder, and which documents folder belongs to a
 * bundle by default. Pictures go through PictureBundle, which chooses between a plain file and its
 * "@2x" twin by the screen's scale, and other files through Bundle. Names must match exactly,
 * letter case included, and cannot lead out of the folder.
 */
#include <gtest/gtest.h>

#include "TestPlatform.h"
#include "platform/graphics/PictureBundle.h"
#include "platform/core/Bundle.h"
#include "platform/graphics/Image.h"

using namespace zv;

TEST(Bundle, NamedImagesComeFromTheTopLevelOnly) {
    zvtest::TempFolder folder;
    folder.writePng("back_btn1.png", 74, 50, 1, 0, 0);
    std::filesystem::create_directories(folder.path / "sub");
    folder.writePng("sub/inner.png", 4, 4, 0, 1, 0);
    folder.writePng("only@2x.png", 8, 8, 0, 0, 1);  // a sharper twin without its plain file
    PictureBundle bundle(folder.path, 1);
    struct Case {
        const char* name;
        bool found;
    } cases[] = {
        {"back_btn1.png", true},
        {"Back_btn1.png", false},
        {"sub/inner.png", false},
        {"../back_btn1.png", false},
        {"..", false},
        {"", false},
        {"only.png", false},
        {"missing.png", false},
    };
    // A name that is not found gives null, and so do the empty name and names with a path in them,
    // even where such a file exists.
    for (const auto& c : cases) EXPECT_EQ(bundle.imageNamed(c.name) != nullptr, c.found) << c.name;
    EXPECT_EQ(bundle.imageNamed("back_btn1.png"), bundle.imageNamed("back_btn1.png"));  // decoded once
}

TEST(Bundle, SharperTwinKeepsThePointSize) {
    zvtest::TempFolder folder;
    folder.writePng("back_btn1.png", 74, 50, 1, 0, 0);
    folder.writePng("back_btn1@2x.png", 148, 100, 1, 0, 0);
    for (double scale : {1.0, 2.0, 3.0}) {
        PictureBundle bundle(folder.path, scale);
        auto image = bundle.imageNamed("back_btn1.png");
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), (Size{74, 50})) << scale;
        // There is no "@3x" file, so scale 3 also takes the twin of 148 pixels; the size stays at
        // 74 points all the same.
        EXPECT_EQ(image->pixelWidth(), scale > 1 ? 148 : 74) << scale;
    }
}

TEST(Bundle, ResourcesByNameAndType) {
    zvtest::TempFolder folder;
    folder.writeText("Description.txt", "history");
    // Joining an empty path adds a trailing slash, which `resourcePath` must not show.
    Bundle bundle(folder.path / "");
    EXPECT_EQ(bundle.resourcePath(), folder.path.string());
    EXPECT_EQ(bundle.pathForResource("Description", "txt"), folder.path / "Description.txt");
    EXPECT_FALSE(bundle.pathForResource("description", "txt"));
    EXPECT_FALSE(bundle.pathForResource("../Description", "txt"));
    EXPECT_FALSE(bundle.pathForResource("COORD", "txt"));
}

TEST(DocumentsFolder, EachBundleHasItsOwnDefaultFolderAndFindsItAgain) {
    zvtest::TempFolder root;
    const std::filesystem::path base = root.path / "data" / "zarvello";
    const std::filesystem::path builtIn = root.path / "Resources", castle = root.path / "castle",
                                abbey = root.path / "Abbey of St. Ninian's";
    for (const auto& folder : {builtIn, castle, abbey}) std::filesystem::create_directories(folder);
    std::filesystem::create_directory_symlink(castle, root.path / "link");

    // The built-in bundle keeps the folder it always had.
    EXPECT_EQ(zv::DocumentsFolder::defaultFor(base, builtIn, builtIn), base);
    const auto castleFolder = zv::DocumentsFolder::defaultFor(base, castle, builtIn);
    const auto abbeyFolder = zv::DocumentsFolder::defaultFor(base, abbey, builtIn);
    // A bundle other than the built-in one gets "sites/", its own name, a dash and 16 more
    // characters; for "castle-" that makes 7 + 16 = 23.
    EXPECT_EQ(castleFolder.parent_path(), base / "sites");
    EXPECT_EQ(castleFolder.filename().string().substr(0, 7), "castle-");
    EXPECT_EQ(castleFolder.filename().string().size(), 7u + 16u);
    // Blanks and the apostrophe become underscores while the full stop stays. The name has 21
    // characters, and the dash makes 22.
    EXPECT_EQ(abbeyFolder.filename().string().substr(0, 22), "Abbey_of_St._Ninian_s-");
    // Bundles with different paths must not share a folder, or their documents would mix.
    EXPECT_NE(castleFolder, abbeyFolder);
    EXPECT_NE(castleFolder, base);

    // The same bundle by another name for the same place is the same folder.
    const auto cwd = std::filesystem::current_path();
    // Relative names are resolved against the working directory, which belongs to the whole
    // process, so it is put back at the end. The checks in between use EXPECT, which goes on after
    // a mismatch and so still reaches that line.
    std::filesystem::current_path(root.path);
    EXPECT_EQ(zv::DocumentsFolder::defaultFor(base, "castle", builtIn), castleFolder);
    EXPECT_EQ(zv::DocumentsFolder::defaultFor(base, "./castle/", builtIn), castleFolder);
    // The link is followed before the name is taken: the folder begins with "castle-", not
    // "link-".
    EXPECT_EQ(zv::DocumentsFolder::defaultFor(base, "link", builtIn), castleFolder);
    EXPECT_EQ(zv::DocumentsFolder::defaultFor(base, "Resources/", builtIn), base);
    std::filesystem::current_path(cwd);
}
