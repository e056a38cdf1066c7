#include "DataBaseReader.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "DatabaseFile.h"
#include "platform/app/Application.h"
#include "platform/core/AtomicFile.h"

using namespace favourites_file;

namespace {

constexpr const char* kInsert =
    "insert into zv_ft_table(NameEntry,Description,Lat_text,Long_text,Dates,ZIMAGE) Values(?,?,?,?,?,?)";
constexpr const char* kDetails = "select Description, Lat_text, Long_text from zv_ft_table where rowid = ?1";
constexpr const char* kPicture = "select ZIMAGE from zv_ft_table where rowid = ?1";
// True when the row with this id holds what was bound.
constexpr const char* kStored =
    "select NameEntry is ?2 and Description is ?3 and Lat_text is ?4 and Long_text is ?5 and Dates is ?6 and "
    "ZIMAGE is ?7 from zv_ft_table where rowid = ?1";
// A template gives its rows only: what else its schema holds stays behind.
constexpr const char* kCopyTemplateRows =
    "insert into main.zv_ft_table(NameEntry,Description,Lat_text,Long_text,Dates,ZIMAGE) "
    "select NameEntry,Description,Lat_text,Long_text,Dates,ZIMAGE from template.zv_ft_table order by rowid";

// Opened for writing though only read: a save cut off by a crash leaves a journal that only a writer
// may roll back (a read-only connection would then see no favourites at all), and SQLite removes the
// side files of a WAL file only when a connection that may write closes it. A missing file is not
// created, and a write-protected one still opens, for reading.
constexpr int kReadFlags = SQLITE_OPEN_READWRITE;

// Reads a listed record's details and picture from the file, each at its own call.
class FileSource final : public Database::Source {
public:
    FileSource(zv::Application& app, std::string path, int flags)
        : app_(app), path_(std::move(path)), flags_(flags) {}

    Database::Details details(std::int64_t key) const override {
        Database::Details details;
        Row row = lookUp(key, kDetails, "details");
        if (!row.statement) return details;
        bool cut = false;
        sqlite3_stmt* s = row.statement.get();
        details.description = columnText(s, 0, DataBaseReader::kDescriptionLimit, cut);
        details.latitude = columnText(s, 1, DataBaseReader::kShortTextLimit, cut);
        details.longitude = columnText(s, 2, DataBaseReader::kShortTextLimit, cut);
        if (cut) app_.log().log("favourite " + std::to_string(key) + ": a text longer than its bound was cut");
        return details;
    }

    Database::ImageData picture(std::int64_t key) const override {
        Row row = lookUp(key, kPicture, "picture", DataBaseReader::kPictureLimit);
        if (!row.statement) return nullptr;
        auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(row.statement.get(), 0));
        int count = sqlite3_column_bytes(row.statement.get(), 0);
        if (!bytes || count <= 0) return nullptr;
        return std::make_shared<const std::vector<std::uint8_t>>(bytes, bytes + count);
    }

private:
    // A statement standing on the row with this key; no statement, and one log line, when there is
    // none to be read.
    struct Row {
        Connection db;
        Statement statement;
    };
    Row lookUp(std::int64_t key, const char* sql, const char* what, int lengthLimit = 0) const {
        Row row;
        std::string why;
        row.db = open(path_, flags_, &why);
        Statement select = row.db ? prepare(row.db.get(), sql) : nullptr;
        if (select) {
            // Set after preparing: the limit also bounds the schema text that preparing reads.
            if (lengthLimit > 0) sqlite3_limit(row.db.get(), SQLITE_LIMIT_LENGTH, lengthLimit);
            sqlite3_bind_int64(select.get(), 1, key);
            int rc = sqlite3_step(select.get());
            if (rc == SQLITE_ROW) {
                row.statement = std::move(select);
                return row;
            }
            why = rc == SQLITE_DONE ? "no such row"
                  : sqlite3_errcode(row.db.get()) == SQLITE_TOOBIG
                      ? "larger than " + std::to_string(lengthLimit) + " bytes"
                      : sqlite3_errmsg(row.db.get());
        } else if (row.db) {
            why = sqlite3_errmsg(row.db.get());
        }
        app_.log().log("favourite " + std::to_string(key) + ": cannot read its " + what + " (" + why + ")");
        return row;
    }

    zv::Application& app_;
    std::string path_;
    int flags_;
};

// A file the store can use: SQLite's, with a table that the list and the insert accept.
bool isFavouritesFile(const std::filesystem::path& path) {
    Connection db = open(path.string(), SQLITE_OPEN_READWRITE);
    return db && prepare(db.get(), kList) && prepare(db.get(), kInsert);
}

// The store's table in a new file, with the rows of the template copy at `rows` when it has any.
bool createFavouritesFile(const std::filesystem::path& path, const std::filesystem::path* rows) {
    Connection db = open(path.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!db || sqlite3_exec(db.get(), kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    if (rows) {
        Statement attach = prepare(db.get(), "attach database ?1 as template");
        if (!attach) return false;
        std::string name = rows->string();
        sqlite3_bind_text(attach.get(), 1, name.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(attach.get()) != SQLITE_DONE) return false;
        attach.reset();
        bool copied = sqlite3_exec(db.get(), kCopyTemplateRows, nullptr, nullptr, nullptr) == SQLITE_OK;
        if (sqlite3_exec(db.get(), "detach database template", nullptr, nullptr, nullptr) != SQLITE_OK || !copied)
            return false;
    }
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
    // The template is read from a copy of its own, so nothing is ever written beside the bundle's.
    bool copied = zv::createFileAtomically(target, [&](const std::filesystem::path& temporary) {
        std::filesystem::path rows = temporary.string() + ".template";
        bool made = zv::copyFileContents(templatePath, rows) && isFavouritesFile(rows) &&
                    createFavouritesFile(temporary, &rows);
        removeWithSideFiles(rows);
        return made;
    });
    if (copied) return;
    // A missing or unusable template must not leave a file that every later save fails on.
    if (zv::createFileAtomically(target,
                                 [](const std::filesystem::path& p) { return createFavouritesFile(p, nullptr); })) {
        app_.log().log("no usable favourites template; made an empty " + databaseName_);
    } else {
        app_.log().log("cannot create " + databasePath_);
    }
}

std::shared_ptr<DataBaseReader::Favourites> DataBaseReader::readDatabase() {
    favourites_ = std::make_shared<Favourites>();
    readOutcome_ = ReadOutcome::Complete;
    readError_.clear();
    const int flags = readOnly_ ? SQLITE_OPEN_READONLY : kReadFlags;
    std::error_code ec;
    if (!std::filesystem::exists(databasePath_, ec)) return favourites_;

    auto unreadable = [this](int code, const std::string& why) {
        readOutcome_ = code == SQLITE_BUSY || code == SQLITE_LOCKED ? ReadOutcome::Busy : ReadOutcome::Unreadable;
        readError_ = why;
        app_.log().log("cannot read the favourites in " + databaseName_ + ": " + why);
        return favourites_;
    };
    std::string error;
    Connection db = open(databasePath_, flags, &error);
    if (!db) return unreadable(SQLITE_CANTOPEN, error);
    Statement list = prepare(db.get(), kList);
    if (!list) return unreadable(sqlite3_errcode(db.get()), sqlite3_errmsg(db.get()));

    Listing listing = listRows(db.get(), list.get(), kNameLimit, kShortTextLimit);
    if (listing.end == Listing::End::Busy && listing.rows.empty()) return unreadable(SQLITE_BUSY, listing.why);
    auto source = std::make_shared<FileSource>(app_, databasePath_, flags);
    for (ListedRow& row : listing.rows)
        favourites_->push_back(Database::inFile(std::move(row.name), std::move(row.date), source, row.key));
    if (listing.end != Listing::End::Complete) {
        readOutcome_ = ReadOutcome::Damaged;
        readError_ = listing.why;
        app_.log().log("the favourites file is damaged (" + listing.why + "): " + std::to_string(favourites_->size()) +
                       " favourites read, the others left out");
    }
    if (listing.cut) app_.log().log("favourite texts longer than their bounds were cut");
    return favourites_;
}

void DataBaseReader::writeDatabase() {
    isUpdated_ = false;
    if (!dbInsert_) return;
    const Database& record = *dbInsert_;
    // The picture is bound without a copy; this keeps its bytes alive until the statements are gone.
    Database::ImageData image = record.ZIMAGE();
    auto failed = [this](const std::string& why) { app_.log().log("Error while inserting data. '" + why + "'"); };

    // checkAndCreateDatabase made the file; a missing one is not created empty here.
    Connection db = open(databasePath_, SQLITE_OPEN_READWRITE);
    if (!db) return;
    if (!prepare(db.get(), kInsert)) return;
    // A file that may not be written is not set aside either, damaged or not.
    if (sqlite3_db_readonly(db.get(), "main") == 1) return failed("attempt to write a readonly database");
    // Nothing is written into a damaged file: its rows that still read move into a new one first, and
    // the damaged file is kept beside it as it was.
    std::string why;
    switch (checkSoundness(db.get(), why)) {
        case Soundness::Sound: break;
        case Soundness::Unknown: return failed(why);
        case Soundness::Damaged: {
            db.reset();
            app_.log().log("the favourites file is damaged (" + why + ")");
            SetAside setAside;
            if (!replaceDamagedFile(databasePath_, setAside))
                return failed("the file is damaged and its favourites could not be moved to a new one: " +
                              setAside.why);
            app_.log().log(std::to_string(setAside.rows) + " favourites moved into a new " + databaseName_ +
                           "; the damaged file is kept as " + setAside.backup.filename().string());
            db = open(databasePath_, SQLITE_OPEN_READWRITE, &why);
            if (!db) return failed(why);
            break;
        }
    }
    Statement insert = prepare(db.get(), kInsert);
    Statement stored = prepare(db.get(), kStored);
    Statement list = prepare(db.get(), kList);
    if (!insert || !stored || !list) return;
    // Set after preparing: the limit also bounds the schema text that preparing reads.
    if (maxValueLength_ > 0) sqlite3_limit(db.get(), SQLITE_LIMIT_LENGTH, maxValueLength_);

    // Both statements take the record's values at the same places, the insert from 1, the check from 2.
    auto bindValues = [&](sqlite3_stmt* s, int first) {
        auto text = [&](int index, const std::string& value) {
            return sqlite3_bind_text64(s, first + index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8) ==
                   SQLITE_OK;
        };
        // An empty picture is stored as an empty blob, not as NULL.
        auto picture = [&] {
            int rc = image->empty() ? sqlite3_bind_zeroblob(s, first + 5, 0)
                                    : sqlite3_bind_blob64(s, first + 5, image->data(), image->size(), SQLITE_STATIC);
            return rc == SQLITE_OK;
        };
        // A failed bind would store NULL in its place, so it fails the write. The binds stop at the
        // first failure, whose message the next bind would clear.
        return text(0, record.NameEntry()) && text(1, record.Description()) && text(2, record.Lat_text()) &&
               text(3, record.Long_text()) && text(4, record.Date()) && picture();
    };
    // One row, one transaction, committed only once the row is there as the album will read it.
    auto rollBack = [&db] {
        if (!sqlite3_get_autocommit(db.get())) sqlite3_exec(db.get(), "rollback", nullptr, nullptr, nullptr);
    };
    if (sqlite3_exec(db.get(), "begin immediate", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failed(sqlite3_errmsg(db.get()));
    bool inserted = bindValues(insert.get(), 1) && sqlite3_step(insert.get()) == SQLITE_DONE;
    if (!inserted) {
        failed(sqlite3_errmsg(db.get()));
        return rollBack();
    }
    // Done is not yet stored: the table's own conflict clauses can drop a row without an error, and
    // another program may have changed the file. The row must be there, as given.
    std::int64_t id = sqlite3_last_insert_rowid(db.get());
    sqlite3_bind_int64(stored.get(), 1, id);
    bool there = sqlite3_changes(db.get()) == 1 && bindValues(stored.get(), 2) &&
                 sqlite3_step(stored.get()) == SQLITE_ROW && sqlite3_column_int(stored.get(), 0) == 1;
    // And found by the album's own reading, from the first row on.
    if (there) {
        Listing listing = listRows(db.get(), list.get(), 0, 0);
        there = listing.end == Listing::End::Complete &&
                std::any_of(listing.rows.begin(), listing.rows.end(), [id](const ListedRow& r) { return r.key == id; });
    }
    insert.reset();
    stored.reset();
    list.reset();
    if (!there) {
        failed("the new row is not in the file");
        return rollBack();
    }
    if (sqlite3_exec(db.get(), "commit", nullptr, nullptr, nullptr) != SQLITE_OK) {
        failed(sqlite3_errmsg(db.get()));
        return rollBack();
    }
    rowid_ = static_cast<std::int32_t>(id);
    isUpdated_ = true;
    app_.log().log(std::to_string(rowid_));
}
