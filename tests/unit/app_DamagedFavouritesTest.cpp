#include <gtest/gtest.h>

#include <filesystem>

#include "DataBaseReader.h"
#include "TestPlatform.h"

using namespace zvtest;
namespace fs = std::filesystem;

// A damaged file (found by fuzzing) whose table hands back rows before the one asked for: read as it
// was, the album read the same rows again and again, past 2 GB. Each row is read once, and the
// damage is said.
TEST(FavouritesStore, ADamagedFileWhoseRowsComeOutOfOrderIsReadOnceAndSaidToBeDamaged) {
    TestPlatform platform;
    fs::copy_file(fs::path(ZV_TEST_DATA) / "favourites_rows_out_of_order.sqlite",
                  platform.documents.path / "favourites.sqlite");
    DataBaseReader store(*platform.app);
    auto favourites = store.readDatabase();
    ASSERT_NE(favourites, nullptr);
    EXPECT_LT(favourites->size(), 100u);
    EXPECT_EQ(store.readOutcome(), DataBaseReader::ReadOutcome::Damaged);
}
