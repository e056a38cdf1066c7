/*
 * Runs MBTilesFile and decodeTile against files built in temporary folders and byte arrays held in
 * memory. Good tile sets go through TileSetFixture, then open, then info and read; bad ones are
 * written as raw bytes or through SQLite itself. A successful open yields a file, a failed one a
 * null file, with the reason in error. The decoder is tried last, on whole pictures, oversized
 * ones and bytes that are no picture.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <sqlite3.h>

#include "MapFixtures.h"
#include "TestPlatform.h"
#include "platform/map/MBTilesFile.h"
#include "platform/map/TileDecoder.h"

using namespace zv;

TEST(MBTilesFile, ReadsWhatTheFileSaysOfItself) {
    zvtest::TempFolder folder;
    zvtest::TileSetFixture f;
    f.metadata = {{"name", "Coast"},
                  {"format", "jpg"},
                  {"minzoom", "10"},
                  {"maxzoom", "17"},
                  {"bounds", "-2.6,56.6,-2.1,57.0"},
                  {"attribution", "<a href=\"x\">&copy; Someone &amp; co</a>"}};
    f.tiles[{10, 500, 300}] = zvtest::solidTile(0xFF0000, true);
    f.write(folder.path / "a.mbtiles");
    auto opened = MBTilesFile::open(folder.path / "a.mbtiles");
    // Fatal on failure, since the lines below dereference the file; the reason for the refusal is
    // printed instead.
    ASSERT_TRUE(opened.file) << opened.error;
    const TileSetInfo& info = opened.file->info();
    EXPECT_EQ(info.name, "Coast");
    EXPECT_EQ(info.format, "jpg");
    EXPECT_EQ(info.minZoom, 10);
    EXPECT_EQ(info.maxZoom, 17);
    ASSERT_TRUE(info.bounds);
    // The bounds text starts with the west edge and ends with the north one.
    EXPECT_DOUBLE_EQ(info.bounds->west, -2.6);
    EXPECT_DOUBLE_EQ(info.bounds->north, 57.0);
    // The link's tags are dropped and its entities decoded, leaving plain text.
    EXPECT_EQ(info.attribution, "\u00a9 Someone & co");
}

TEST(MBTilesFile, ZoomRangeComesFromTheTilesWhenTheMetadataLacksIt) {
    zvtest::TempFolder folder;
    zvtest::TileSetFixture f;
    f.tiles[{3, 1, 1}] = zvtest::solidTile(0x00FF00);
    f.tiles[{5, 1, 1}] = zvtest::solidTile(0x00FF00);
    // Bounds that cannot be read leave the field unset; they do not get the file refused.
    f.metadata["bounds"] = "nonsense";
    f.write(folder.path / "a.mbtiles");
    auto opened = MBTilesFile::open(folder.path / "a.mbtiles");
    ASSERT_TRUE(opened.file) << opened.error;
    // Lowest and highest level that hold a tile; the gap at level 4 does not matter.
    EXPECT_EQ(opened.file->info().minZoom, 3);
    EXPECT_EQ(opened.file->info().maxZoom, 5);
    EXPECT_FALSE(opened.file->info().bounds);
}

TEST(MBTilesFile, RowsAreStoredFromTheSouth) {
    zvtest::TempFolder folder;
    zvtest::TileSetFixture f;
    // Two colours, so that a reader which forgot to flip the rows would return the wrong bytes:
    // level 2 has four rows, and row y is stored as 3 - y.
    auto north = zvtest::solidTile(0xFF0000), south = zvtest::solidTile(0x0000FF);
    f.tiles[{2, 1, 0}] = north;
    f.tiles[{2, 1, 3}] = south;
    f.write(folder.path / "a.mbtiles");
    // The fixture wrote tile_row 3 for the northern tile; read it back by hand to be sure.
    auto opened = MBTilesFile::open(folder.path / "a.mbtiles");
    ASSERT_TRUE(opened.file);
    auto read = opened.file->read({2, 1, 0});
    EXPECT_EQ(read.status, MBTilesFile::ReadStatus::Found);
    EXPECT_EQ(read.bytes, north);
    EXPECT_EQ(opened.file->read({2, 1, 3}).bytes, south);
    // A place inside the level without a tile and a column beyond the last one, 3, both give
    // Absent rather than an error.
    EXPECT_EQ(opened.file->read({2, 2, 0}).status, MBTilesFile::ReadStatus::Absent);
    EXPECT_EQ(opened.file->read({2, 9, 0}).status, MBTilesFile::ReadStatus::Absent);  // off the square
}

TEST(MBTilesFile, RefusesWhatIsNotATileSet) {
    struct Case {
        const char* what;
        std::string sql;    // run on a fresh database, or empty for raw bytes
        // A std::string because the header case holds a zero byte, at which a C string would end.
        std::string bytes;  // the file's bytes when sql is empty
    } cases[] = {
        {"text", "", "this is not a database at all, just some words in a file\n"},
        {"truncated database header", "", std::string("SQLite format 3\0", 16) + std::string(100, '\x7f')},
        {"empty file", "", ""},
        {"no metadata table", "CREATE TABLE tiles (zoom_level, tile_column, tile_row, tile_data);", ""},
        {"no tiles table", "CREATE TABLE metadata (name, value);", ""},
        {"tiles without tile_data",
         "CREATE TABLE metadata (name, value); CREATE TABLE tiles (zoom_level, tile_column, tile_row);", ""},
        {"vector tiles",
         "CREATE TABLE metadata (name, value); INSERT INTO metadata VALUES ('format', 'pbf');"
         "CREATE TABLE tiles (zoom_level, tile_column, tile_row, tile_data);",
         ""},
        {"no zoom range and no tiles",
         "CREATE TABLE metadata (name, value); CREATE TABLE tiles (zoom_level, tile_column, tile_row, tile_data);", ""},
    };
    for (const auto& c : cases) {
        zvtest::TempFolder folder;
        auto path = folder.path / "bad.mbtiles";
        // The empty file case has both strings empty and so lands here, giving a file of no bytes.
        // The stream is a temporary, closed at the end of the statement, so the bytes are on disk
        // before open.
        if (c.sql.empty()) {
            std::ofstream(path, std::ios::binary) << c.bytes;
        } else {
            zvtest::TileSetFixture empty;
            empty.metadata.clear();
            empty.write(folder.path / "scratch.mbtiles");  // makes sure SQLite is usable here
            sqlite3* db = nullptr;
            sqlite3_open(path.c_str(), &db);
            sqlite3_exec(db, c.sql.c_str(), nullptr, nullptr, nullptr);
            sqlite3_close(db);
        }
        auto opened = MBTilesFile::open(path);
        EXPECT_FALSE(opened.file) << c.what;
        EXPECT_FALSE(opened.error.empty()) << c.what;
    }
    zvtest::TempFolder folder;
    EXPECT_FALSE(MBTilesFile::open(folder.path).file) << "a folder";
    EXPECT_FALSE(MBTilesFile::open(folder.path / "absent.mbtiles").file) << "no file";
}

TEST(TileDecoder, DecodesTilesAndRefusesHugeOnesUnread) {
    EXPECT_TRUE(decodeTile(zvtest::solidTile(0x336699)));
    EXPECT_TRUE(decodeTile(zvtest::solidTile(0x336699, true)));
    EXPECT_FALSE(decodeTile(zvtest::solidTile(0x336699, false, 1100)));
    // A PNG header that claims 60000 x 60000 pixels: refused from the header, nothing allocated.
    std::vector<std::uint8_t> bomb = {0x89, 'P', 'N', 'G',  '\r', '\n', 0x1A, '\n', 0,    0, 0, 13, 'I', 'H', 'D',
                                      'R',  0,   0,   0xEA, 0x60, 0,    0,    0xEA, 0x60, 8, 6, 0,  0,   0};
    // 0xEA60 is 60000; at four bytes a pixel the picture would take 14.4 GB.
    EXPECT_FALSE(decodeTile(bomb));
    EXPECT_FALSE(decodeTile(std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_FALSE(decodeTile({}));
}
