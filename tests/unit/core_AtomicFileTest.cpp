/*
 * Checks file creation in two steps: a callback fills a temporary file, which then gets the
 * target's name only if the fill succeeded and that name is still free. After each attempt the
 * tests list the folder, so a leftover temporary file would show. A plain copy that refuses to
 * overwrite is checked as well.
 */
#include "platform/core/AtomicFile.h"

#include <gtest/gtest.h>

#include <fstream>

#include "FavouritesFixture.h"
#include "TestPlatform.h"

namespace fs = std::filesystem;
using zvtest::folderListing;

namespace {

// True only if the file could be opened and the stream accepted the text.
bool writeText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

std::string readText(const fs::path& path) {
    auto bytes = zvtest::fileBytes(path);
    return {bytes.begin(), bytes.end()};
}

}  // namespace

TEST(AtomicFile, AppearsWholeOrNotAtAll) {
    zvtest::TempFolder folder;
    fs::path target = folder.path / "favourites.sqlite";

    // A fill that fails halfway leaves neither the target nor its temporary file.
    EXPECT_FALSE(
        zv::createFileAtomically(target, [](const fs::path& temp) { return writeText(temp, "half") && false; }));
    // The write ran before `&& false` turned the result into a failure, so a file did exist and
    // had to be removed.
    EXPECT_TRUE(folderListing(folder.path).empty());
    // A fill that writes nothing makes nothing.
    EXPECT_FALSE(zv::createFileAtomically(target, [](const fs::path&) { return true; }));
    // The callback's true is not enough: without a temporary file there is nothing to rename, and
    // the call reports false.
    EXPECT_TRUE(folderListing(folder.path).empty());

    EXPECT_TRUE(zv::createFileAtomically(target, [&](const fs::path& temp) {
        EXPECT_EQ(temp.parent_path(), target.parent_path());  // beside it, so the rename stays on one disk
        return writeText(temp, "whole");
    }));
    EXPECT_EQ(readText(target), "whole");
    EXPECT_EQ(folderListing(folder.path), std::vector<std::string>{"favourites.sqlite"});
}

TEST(AtomicFile, NeverReplacesAFileThatAppearedMeanwhile) {
    zvtest::TempFolder folder;
    fs::path target = folder.path / "favourites.sqlite";
    // The target appears while the fill is running, after any check made beforehand. The last step
    // itself must refuse a taken name, which a plain POSIX rename would not do: it would replace
    // the file.
    EXPECT_FALSE(zv::createFileAtomically(target, [&](const fs::path& temp) {
        writeText(target, "saved favourites");  // someone else was quicker
        return writeText(temp, "template");
    }));
    EXPECT_EQ(readText(target), "saved favourites");
    EXPECT_EQ(folderListing(folder.path), std::vector<std::string>{"favourites.sqlite"});

    // Here the target exists from the start, and the outcome is the same.
    EXPECT_FALSE(zv::createFileAtomically(target, [](const fs::path& temp) { return writeText(temp, "again"); }));
    EXPECT_EQ(readText(target), "saved favourites");
}

TEST(AtomicFile, CopiesRegularFilesOnly) {
    zvtest::TempFolder folder;
    // Long enough that a copy ending after one small buffer would come out short.
    std::string big(200000, 'q');
    writeText(folder.path / "from", big);
    EXPECT_TRUE(zv::copyFileContents(folder.path / "from", folder.path / "to"));
    EXPECT_EQ(readText(folder.path / "to"), big);
    EXPECT_FALSE(zv::copyFileContents(folder.path / "to", folder.path / "from"));  // never over a file
    EXPECT_FALSE(zv::copyFileContents(folder.path / "missing", folder.path / "other"));
    // A folder as the source is refused just like a missing file.
    EXPECT_FALSE(zv::copyFileContents(folder.path, folder.path / "other"));
    EXPECT_EQ(readText(folder.path / "from"), big);
}
