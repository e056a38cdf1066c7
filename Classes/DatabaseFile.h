#pragma once
// The favourites file as the store opens it. Its schema is outside input (a bundle's template, a file
// another program wrote), so every connection runs with SQLite's defensive settings: no triggers, no
// views, no functions with side effects called from the schema, no writes to the schema itself. A lock
// that another program holds is waited for briefly before a call fails.
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace favourites_file {

// How long a call waits for another program's lock before it gives up.
constexpr int kBusyTimeoutMs = 1000;

// sqlite3_close also after a failed open, which still hands back a handle. Statements are owned by
// handles declared after their connection's, so they are finalized before it closes.
struct CloseConnection {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Connection = std::unique_ptr<sqlite3, CloseConnection>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// Nothing when the file cannot be opened as asked; `error` (when given) then says why.
Connection open(const std::string& path, int flags, std::string* error = nullptr);
// Nothing when the statement does not prepare.
Statement prepare(sqlite3* db, const char* sql);

// A text column, at most `limit` bytes, cut at a character boundary; `cut` is set when it was longer.
// A NULL reads as the empty text; a NUL inside the text stays.
std::string columnText(sqlite3_stmt* statement, int column, std::size_t limit, bool& cut);

// The store's own table: the key fills itself with the row id.
constexpr const char* kCreateTable =
    "create table zv_ft_table (id integer primary key, NameEntry text, Description text, Lat_text text, "
    "Long_text text, Dates text, ZIMAGE blob)";

// Removes a database file and whatever SQLite keeps beside it.
void removeWithSideFiles(const std::filesystem::path& path);

// The list as the album reads it: the key, name and date of every row SQLite can reach, in key order,
// going on past damaged parts of the file. `list` is a prepared kList.
constexpr const char* kList = "select rowid, NameEntry, Dates from zv_ft_table where rowid >= ?1 order by rowid";
struct ListedRow {
    std::int64_t key = 0;
    std::string name, date;
};
struct Listing {
    enum class End { Complete, Damaged, Busy };
    std::vector<ListedRow> rows;
    End end = End::Complete;
    std::string why;  // SQLite's words for what ended the listing early
    bool cut = false;  // a name or date was longer than its bound
};
Listing listRows(sqlite3* db, sqlite3_stmt* list, std::size_t nameLimit, std::size_t dateLimit);

// What SQLite's own check says of an open file before anything is written into it: writing into a
// damaged file can spread the damage to rows that still read (a page listed as free and in use).
enum class Soundness { Sound, Damaged, Unknown };
Soundness checkSoundness(sqlite3* db, std::string& why);

// Sets a damaged favourites file aside and puts in its place a new file of the store's own table
// holding every row the list reaches, each under its own key, its values as stored where they still
// read. The damaged file is kept byte for byte under `backup` (never over an earlier one); a crash at
// any point leaves the favourites file either the damaged one or the new one. Nothing is changed
// when a journal or WAL file lies beside it. False, with `why`, when nothing was changed.
struct SetAside {
    std::size_t rows = 0;
    std::filesystem::path backup;
    std::string why;
};
bool replaceDamagedFile(const std::filesystem::path& path, SetAside& outcome);

}  // namespace favourites_file
