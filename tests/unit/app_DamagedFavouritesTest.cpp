#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "DataBaseReader.h"
#include "FavouritesFixture.h"
#include "TestPlatform.h"

using namespace zvtest;
namespace fs = std::filesystem;

namespace {

fs::path favouritesFile(const TestPlatform& platform) { return platform.documents.path / "favourites.sqlite"; }

std::vector<std::string> namesRead(TestPlatform& platform, DataBaseReader::ReadOutcome* outcome = nullptr) {
    DataBaseReader album(*platform.app);
    album.checkAndCreateDatabase();
    std::vector<std::string> names;
    for (const auto& record : *album.readDatabase()) names.push_back(record->NameEntry());
    if (outcome) *outcome = album.readOutcome();
    return names;
}

bool save(TestPlatform& platform, const std::string& name) {
    DataBaseReader form(*platform.app);
    form.checkAndCreateDatabase();
    form.setDbInsert(Database::initWithName(name, "a description", "12.3456", "-45.6789", "07/04/2010 03:05PM",
                                            std::make_shared<const std::vector<std::uint8_t>>(4, 0xFF)));
    form.writeDatabase();
    return form.isUpdated();
}

std::string integrity(const fs::path& file) {
    SqliteFile db(file);
    sqlite3_stmt* s = nullptr;
    std::string result;
    if (sqlite3_prepare_v2(db.get(), "pragma integrity_check", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        result = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    return result;
}

}  // namespace

// A damaged file (found by fuzzing) whose table hands back rows before the one asked for: read as it
// was, the album read the same rows again and again, past 2 GB. Each row is read once, and the
// damage is said.
TEST(FavouritesStore, ADamagedFileWhoseRowsComeOutOfOrderIsReadOnceAndSaidToBeDamaged) {
    TestPlatform platform;
    fs::copy_file(fs::path(ZV_TEST_DATA) / "favourites_rows_out_of_order.sqlite", favouritesFile(platform));
    DataBaseReader store(*platform.app);
    auto favourites = store.readDatabase();
    ASSERT_NE(favourites, nullptr);
    EXPECT_LT(favourites->size(), 100u);
    EXPECT_EQ(store.readOutcome(), DataBaseReader::ReadOutcome::Damaged);
}

// A damaged file took a save whose row the album's reading then never reached, after "Place added".
// A save into a damaged file first moves the rows the album reaches into a new file, keeps the damaged
// one beside it as it was, and is reported only once the album's reading finds its row.
TEST(FavouritesStore, ASaveIntoADamagedFileIsListedNextAndTheDamagedFileIsKeptAsItWas) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"rows that come out of order (found by fuzzing)",
         [](const fs::path& p) { fs::copy_file(fs::path(ZV_TEST_DATA) / "favourites_rows_out_of_order.sqlite", p); }},
        {"a page of 50 overwritten", [](const fs::path& p) { writeDamagedFavouritesFile(p); }},
    };
    for (const auto& c : cases) {
        TestPlatform platform;
        const fs::path file = favouritesFile(platform);
        c.make(file);
        const auto damaged = fileBytes(file);
        DataBaseReader::ReadOutcome outcome;
        const auto shown = namesRead(platform, &outcome);
        ASSERT_EQ(outcome, DataBaseReader::ReadOutcome::Damaged) << c.what;

        ASSERT_TRUE(save(platform, "Saved")) << c.what;
        auto expected = shown;
        expected.push_back("Saved");
        EXPECT_EQ(namesRead(platform, &outcome), expected) << c.what;
        EXPECT_EQ(outcome, DataBaseReader::ReadOutcome::Complete) << c.what;
        EXPECT_EQ(integrity(file), "ok") << c.what;
        EXPECT_EQ(fileBytes(platform.documents.path / "favourites.sqlite.damaged"), damaged) << c.what;
        EXPECT_NE(platform.takeLog().find("the damaged file is kept as favourites.sqlite.damaged"), std::string::npos)
            << c.what;

        // The new file is a sound one: the next save goes straight in, and nothing else is set aside.
        EXPECT_TRUE(save(platform, "Next")) << c.what;
        EXPECT_EQ(folderListing(platform.documents.path),
                  (std::vector<std::string>{"favourites.sqlite", "favourites.sqlite.damaged"}))
            << c.what;
    }
}

// What moves into the new file is each reached row as it was stored, under its own key, and an earlier
// backup is never overwritten.
TEST(FavouritesStore, ADamagedFileSetAsideGivesItsRowsWholeAndKeepsEarlierBackups) {
    TestPlatform platform;
    const fs::path file = favouritesFile(platform);
    writeDamagedFavouritesFile(file);
    const auto before = SqliteFile(file).rows();  // stops at the damage: the rows before it, whole
    ASSERT_GE(before.size(), 10u);
    const fs::path earlier = platform.documents.path / "favourites.sqlite.damaged";
    std::ofstream(earlier) << "an earlier backup";

    ASSERT_TRUE(save(platform, "Saved"));
    const auto after = SqliteFile(file).rows();
    ASSERT_GT(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].id, before[i].id);
        EXPECT_EQ(after[i].name, before[i].name);
        EXPECT_EQ(after[i].description, before[i].description);
        EXPECT_EQ(after[i].date, before[i].date);
        EXPECT_EQ(after[i].image, before[i].image);
    }
    EXPECT_EQ(after.back().name, "Saved");
    EXPECT_EQ(fileBytes(earlier), (std::vector<std::uint8_t>{'a', 'n', ' ', 'e', 'a', 'r', 'l', 'i', 'e', 'r', ' ',
                                                               'b', 'a', 'c', 'k', 'u', 'p'}));
    EXPECT_EQ(folderListing(platform.documents.path),
              (std::vector<std::string>{"favourites.sqlite", "favourites.sqlite.damaged",
                                        "favourites.sqlite.damaged-2"}));
}

// A picture whose overflow page is garbage: the list still reads (names and dates lie in the row's own
// page), but SQLite's check finds the damage, so the save sets the file aside all the same; the row
// keeps every value that still reads and loses only its picture, which the backup keeps.
TEST(FavouritesStore, ARowWhosePictureNoLongerReadsKeepsItsTextsInTheNewFile) {
    TestPlatform platform;
    const fs::path file = favouritesFile(platform);
    writeFavouritesFile(file, {{"One", "d1", std::vector<std::uint8_t>(10000, 0x11)},
                               {"Two", "d2", std::vector<std::uint8_t>(10000, 0xAB)},
                               {"Three", "d3", std::vector<std::uint8_t>(10000, 0x33)}});
    auto bytes = fileBytes(file);
    bool spoiled = false;
    for (std::size_t page = 0; page + 4096 <= bytes.size(); page += 4096) {
        // The first page of the rest of Two's picture: the number of the next one, then picture bytes.
        auto at = bytes.begin() + static_cast<std::ptrdiff_t>(page);
        if (std::any_of(at, at + 4, [](auto b) { return b != 0; }) &&
            std::all_of(at + 4, at + 200, [](auto b) { return b == 0xAB; })) {
            std::fill_n(at, 4096, 0xFF);
            spoiled = true;
        }
    }
    ASSERT_TRUE(spoiled);
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    EXPECT_EQ(namesRead(platform), (std::vector<std::string>{"One", "Two", "Three"}));

    ASSERT_TRUE(save(platform, "Saved"));
    EXPECT_EQ(integrity(file), "ok");
    const auto rows = SqliteFile(file).rows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].image, std::vector<std::uint8_t>(10000, 0x11));
    EXPECT_EQ(rows[1].name, "Two");
    EXPECT_EQ(rows[1].date, "d2");
    EXPECT_EQ(rows[1].latitude, "0.0000");
    EXPECT_EQ(rows[1].image, std::nullopt);
    EXPECT_EQ(rows[2].image, std::vector<std::uint8_t>(10000, 0x33));
    EXPECT_EQ(fileBytes(platform.documents.path / "favourites.sqlite.damaged"), bytes);
}
