#include "DataBaseReader.h"

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

#include "platform/app/Application.h"
#include "platform/core/AtomicFile.h"

namespace {

constexpr const char* kSelectAll = "select * from zv_ft_table";
constexpr const char* kInsert =
    "insert into zv_ft_table(NameEntry,Description,Lat_text,Long_text,Dates,ZIMAGE) Values(?,?,?,?,?,?)";
// What a favourites file must hold when no template provides it: the key fills itself with the row id.
constexpr const char* kCreateTable =
    "create table zv_ft_table (id integer primary key, NameEntry text, Description text, Lat_text text, "
    "Long_text text, Dates text, ZIMAGE blob)";
// Key, five texts, picture: the reader takes the columns by position.
constexpr int kColumns = 7;

// sqlite3_close also after a failed open, which still hands back a handle. Statements are
// owned by handles declared after the connection's, so they are finalized before it closes.
struct CloseConnection {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Connection = std::unique_ptr<sqlite3, CloseConnection>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// Nothing when the file cannot be opened as asked.
Connection open(const std::string& path, int flags) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    Connection db(raw);
    if (rc != SQLITE_OK) return nullptr;
    return db;
}

Statement prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return nullptr;
    }
    return Statement(raw);
}

// A NULL reads as the empty text. The length comes from SQLite, so a NUL inside the text stays.
std::string columnText(sqlite3_stmt* statement, int column) {
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (!text) return {};
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

Database::ImageData columnBytes(sqlite3_stmt* statement, int column) {
    auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, column));
    int count = sqlite3_column_bytes(statement, column);
    if (!bytes || count <= 0) return std::make_shared<const std::vector<std::uint8_t>>();
    return std::make_shared<const std::vector<std::uint8_t>>(bytes, bytes + count);
}

// A file the store can use: SQLite's, with a table that both statements accept.
bool isFavouritesFile(const std::filesystem::path& path) {
    Connection db = open(path.string(), SQLITE_OPEN_READONLY);
    if (!db) return false;
    Statement select = prepare(db.get(), kSelectAll);
    return select && sqlite3_column_count(select.get()) >= kColumns && prepare(db.get(), kInsert);
}

bool createEmptyFavouritesFile(const std::filesystem::path& path) {
    Connection db = open(path.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!db || sqlite3_exec(db.get(), kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    return sqlite3_close(db.release()) == SQLITE_OK;
}

}  // namespace

DataBaseReader::DataBaseReader(zv::Application& app) : app_(app) {
    databaseName_ = "favourites.sqlite";
    databasePath_ = (app_.documents().path() / databaseName_).string();
    isUpdated_ = false;
}

void DataBaseReader::checkAndCreateDatabase() {
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(databasePath_, ec))) return;

    std::filesystem::path target(databasePath_);
    std::filesystem::path templatePath = app_.bundle().resourcePath() + "/" + databaseName_;
    bool copied = zv::createFileAtomically(target, [&](const std::filesystem::path& temporary) {
        return zv::copyFileContents(templatePath, temporary) && isFavouritesFile(temporary);
    });
    if (copied) return;
    // A missing or unusable template must not leave a file that every later save fails on.
    if (zv::createFileAtomically(target, createEmptyFavouritesFile)) {
        app_.log().log("no usable favourites template; made an empty " + databaseName_);
    } else {
        app_.log().log("cannot create " + databasePath_);
    }
}

std::shared_ptr<DataBaseReader::Favourites> DataBaseReader::readDatabase() {
    favourites_ = std::make_shared<Favourites>();
    // Read-only: a missing file is not created, and a file that is not ours is left as it is.
    Connection db = open(databasePath_, SQLITE_OPEN_READONLY);
    if (!db) return favourites_;
    Statement select = prepare(db.get(), kSelectAll);
    if (!select || sqlite3_column_count(select.get()) < kColumns) return favourites_;

    // The first result other than a row ends the read: the end of the table, or an error
    // (a locked or damaged file), which keeps the rows read before it.
    while (sqlite3_step(select.get()) == SQLITE_ROW) {
        sqlite3_stmt* row = select.get();
        favourites_->push_back(Database::initWithName(columnText(row, 1), columnText(row, 2), columnText(row, 3),
                                                      columnText(row, 4), columnText(row, 5), columnBytes(row, 6)));
    }
    return favourites_;
}

void DataBaseReader::writeDatabase() {
    isUpdated_ = false;
    if (!dbInsert_) return;
    // The picture is bound without a copy; this keeps its bytes alive until the statement is gone.
    Database::ImageData image = dbInsert_->ZIMAGE();

    // checkAndCreateDatabase made the file; a missing one is not created empty here.
    Connection db = open(databasePath_, SQLITE_OPEN_READWRITE);
    if (!db) return;
    Statement insert = prepare(db.get(), kInsert);
    if (!insert) return;
    // Set after preparing: the limit also bounds the schema text that preparing reads.
    if (maxValueLength_ > 0) sqlite3_limit(db.get(), SQLITE_LIMIT_LENGTH, maxValueLength_);

    sqlite3_stmt* s = insert.get();
    const Database& record = *dbInsert_;
    auto bindText = [s](int index, const std::string& text) {
        return sqlite3_bind_text64(s, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) == SQLITE_OK;
    };
    // An empty picture is stored as an empty blob, not as NULL.
    auto bindPicture = [s, &image] {
        int rc = image->empty() ? sqlite3_bind_zeroblob(s, 6, 0)
                                : sqlite3_bind_blob64(s, 6, image->data(), image->size(), SQLITE_STATIC);
        return rc == SQLITE_OK;
    };
    // A failed bind would store NULL in its place, so it fails the write. The binds stop at the
    // first failure, whose message the next bind would clear.
    bool stored = bindText(1, record.NameEntry()) && bindText(2, record.Description()) &&
                  bindText(3, record.Lat_text()) && bindText(4, record.Long_text()) && bindText(5, record.Date()) &&
                  bindPicture() && sqlite3_step(s) == SQLITE_DONE;
    if (stored) {
        rowid_ = static_cast<std::int32_t>(sqlite3_last_insert_rowid(db.get()));
        isUpdated_ = true;
        app_.log().log(std::to_string(rowid_));
    } else {
        app_.log().log(std::string("Error while inserting data. '") + sqlite3_errmsg(db.get()) + "'");
    }
    sqlite3_reset(s);
}
