#pragma once
// The favourites file as the store opens it. Its schema is outside input (a bundle's template, a file
// another program wrote), so every connection runs with SQLite's defensive settings: no triggers, no
// views, no functions with side effects called from the schema, no writes to the schema itself. A lock
// that another program holds is waited for briefly before a call fails.
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>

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

}  // namespace favourites_file
