#pragma once
// Favourites files made and inspected behind the store's back, with SQLite directly.
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zvtest {

constexpr const char* kFavouritesTable =
    "create table zv_ft_table (id integer primary key, NameEntry text, Description text, Lat_text text, "
    "Long_text text, Dates text, ZIMAGE blob)";

struct StoredRow {
    std::int64_t id = 0;
    std::optional<std::string> name, description, latitude, longitude, date;
    std::optional<std::vector<std::uint8_t>> image;  // nullopt for NULL
};

// A connection of the test's own; asserts nothing, so failures show in the checks that follow.
class SqliteFile {
public:
    explicit SqliteFile(const std::filesystem::path& path);
    ~SqliteFile();
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    bool exec(const std::string& sql);
    // Every row of zv_ft_table in id order; empty when there is no table.
    std::vector<StoredRow> rows();
    // sqlite's typeof() of a column of the row with this id.
    std::string typeOf(const std::string& column, std::int64_t id);
    sqlite3* get() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

// A file with the favourites table and these rows (name, date, picture).
struct SeedRow {
    std::string name;
    std::string date;
    std::vector<std::uint8_t> image;
};
void writeFavouritesFile(const std::filesystem::path& path, const std::vector<SeedRow>& rows = {});

// A file of 50 favourites "Favourite 1".., one to a page, whose page holding "Favourite 25" is then
// overwritten with garbage, as a damaged disk leaves it.
void writeDamagedFavouritesFile(const std::filesystem::path& path);

std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path);
// The names in a folder, sorted.
std::vector<std::string> folderListing(const std::filesystem::path& folder);

}  // namespace zvtest
