/*
 * Writes favourites files through SQLite and reads them back, so that tests can compare what is
 * really stored. SqliteFile owns one connection, which the row reader and the file writer both
 * use. The damaged file is first written as a good one, then changed as plain bytes once the
 * connection has closed.
 */
#include "FavouritesFixture.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace zvtest {

SqliteFile::SqliteFile(const std::filesystem::path& path) { sqlite3_open(path.c_str(), &db_); }

// close_v2 accepts null, and a connection with unfinished statements is freed once the last of
// them is finalized.
SqliteFile::~SqliteFile() { sqlite3_close_v2(db_); }

bool SqliteFile::exec(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == 0; }

std::vector<StoredRow> SqliteFile::rows() {
    std::vector<StoredRow> out;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_,
                           "select id, NameEntry, Description, Lat_text, Long_text, Dates, ZIMAGE from zv_ft_table "
                           "order by id",
                           -1, &s, nullptr) != SQLITE_OK) {
        sqlite3_finalize(s);
        return out;
    }
    auto text = [s](int i) -> std::optional<std::string> {
        // Tells NULL from empty text, and has to be asked before sqlite3_column_text(), which may
        // convert the value.
        if (sqlite3_column_type(s, i) == SQLITE_NULL) return std::nullopt;
        auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
        // The length comes from SQLite, so text with a zero byte inside is kept whole.
        return std::string(t, sqlite3_column_bytes(s, i));
    };
    while (sqlite3_step(s) == SQLITE_ROW) {
        StoredRow row;
        row.id = sqlite3_column_int64(s, 0);
        row.name = text(1);
        row.description = text(2);
        row.latitude = text(3);
        row.longitude = text(4);
        row.date = text(5);
        if (sqlite3_column_type(s, 6) != SQLITE_NULL) {
            auto* b = static_cast<const std::uint8_t*>(sqlite3_column_blob(s, 6));
            // For an empty blob SQLite gives a null pointer and length 0, which makes an empty
            // vector and not nullopt.
            row.image = std::vector<std::uint8_t>(b, b + sqlite3_column_bytes(s, 6));
        }
        out.push_back(std::move(row));
    }
    sqlite3_finalize(s);
    return out;
}

std::string SqliteFile::typeOf(const std::string& column, std::int64_t id) {
    std::string out;
    sqlite3_stmt* s = nullptr;
    // A column name cannot be bound as a parameter, so it is pasted into the SQL; the id is bound.
    // With no such row or column the result is empty.
    std::string sql = "select typeof(" + column + ") from zv_ft_table where id = ?";
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) == SQLITE_OK) {
        sqlite3_bind_int64(s, 1, id);
        if (sqlite3_step(s) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    }
    sqlite3_finalize(s);
    return out;
}

void writeFavouritesFile(const std::filesystem::path& path, const std::vector<SeedRow>& rows) {
    SqliteFile file(path);
    file.exec(kFavouritesTable);
    for (const auto& row : rows) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(file.get(),
                           "insert into zv_ft_table(NameEntry,Description,Lat_text,Long_text,Dates,ZIMAGE) "
                           "values(?,'','0.0000','0.0000',?,?)",
                           -1, &s, nullptr);
        sqlite3_bind_text(s, 1, row.name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, row.date.c_str(), -1, SQLITE_TRANSIENT);
        // SQLite stores NULL when the pointer is null, as data() may be for an empty picture.
        sqlite3_bind_blob(s, 3, row.image.data(), static_cast<int>(row.image.size()), SQLITE_TRANSIENT);
        sqlite3_step(s);
        sqlite3_finalize(s);
    }
}

void writeDamagedFavouritesFile(const std::filesystem::path& path) {
    std::vector<SeedRow> rows;
    // Two pictures of 3000 bytes cannot share a page of 4096, which keeps the rows one to a page.
    for (int i = 1; i <= 50; ++i)
        rows.push_back({"Favourite " + std::to_string(i), "d", std::vector<std::uint8_t>(3000)});
    writeFavouritesFile(path, rows);
    std::vector<std::uint8_t> bytes = fileBytes(path);
    // The row's texts lie together in its page: the name, then the description (empty) and the coordinates.
    const std::string mark = "Favourite 250.0000";
    auto at = std::search(bytes.begin(), bytes.end(), mark.begin(), mark.end());
    if (at == bytes.end()) return;
    // Rounds down to the start of the page, taking pages as 4096 bytes: offset 110000 is in page
    // 26, which starts at 106496.
    auto page = (at - bytes.begin()) / 4096 * 4096;
    std::fill_n(bytes.begin() + page, 4096, 0xFF);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> folderListing(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code a folder that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace zvtest
