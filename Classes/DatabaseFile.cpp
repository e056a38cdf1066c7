#include "DatabaseFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>

#include "platform/core/AtomicFile.h"

namespace favourites_file {

Connection open(const std::string& path, int flags, std::string* error) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    Connection db(raw);
    if (rc != SQLITE_OK) {
        if (error) *error = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        return nullptr;
    }
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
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

std::string columnText(sqlite3_stmt* statement, int column, std::size_t limit, bool& cut) {
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (!text) return {};
    auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement, column));
    if (size <= limit) return std::string(text, size);
    cut = true;
    // Back to the start of the character the limit falls in, so no half character is shown.
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text, end);
}

void removeWithSideFiles(const std::filesystem::path& path) {
    std::error_code ec;
    for (const char* side : {"", "-journal", "-wal", "-shm"}) std::filesystem::remove(path.string() + side, ec);
}

namespace {

bool isDamage(int code) {
    code &= 0xFF;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

// Where a listing may go on after a damaged part that began at `from`: the smallest key past it whose
// seek reads again (a row or the end), found by widening steps and then halving; nothing when no key
// past it reads.
std::optional<std::int64_t> nextReadableKey(sqlite3_stmt* list, std::int64_t from) {
    auto reads = [list](std::int64_t key) {
        sqlite3_reset(list);
        sqlite3_bind_int64(list, 1, key);
        int rc = sqlite3_step(list);
        return rc == SQLITE_ROW || rc == SQLITE_DONE;
    };
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    std::int64_t bad = from, step = 1;
    std::optional<std::int64_t> good;
    while (!good) {
        if (bad > kMax - step) return std::nullopt;
        std::int64_t probe = bad + step;
        if (reads(probe)) {
            good = probe;
        } else {
            bad = probe;
            if (step < kMax / 2) step *= 2;
        }
    }
    while (*good - bad > 1) {
        std::int64_t middle = bad + (*good - bad) / 2;
        if (reads(middle)) {
            good = middle;
        } else {
            bad = middle;
        }
    }
    return good;
}

// The name of the damaged file's backup: the first of "<name>.damaged", "<name>.damaged-2", ... that
// nothing has yet.
std::filesystem::path unusedBackupName(const std::filesystem::path& path) {
    std::error_code ec;
    for (int n = 1; n <= 1000; ++n) {
        std::filesystem::path candidate = path.string() + ".damaged" + (n == 1 ? "" : "-" + std::to_string(n));
        if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, ec))) return candidate;
    }
    return {};
}

// A second name for the file, or failing that (no hard links) a flushed copy; never over anything.
bool keepAs(const std::filesystem::path& path, const std::filesystem::path& backup) {
    if (::link(path.c_str(), backup.c_str()) == 0) return true;
    if (errno == EEXIST) return false;
    if (zv::copyFileContents(path, backup)) return true;
    std::error_code ec;
    std::filesystem::remove(backup, ec);
    return false;
}

bool syncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

constexpr const char* kColumns[] = {"NameEntry", "Description", "Lat_text", "Long_text", "Dates", "ZIMAGE"};

// Every row the list of `damaged` reaches, copied into the new file `fresh`.
bool copyReachableRows(const std::filesystem::path& damaged, const std::filesystem::path& fresh, SetAside& outcome) {
    Connection from = open(damaged.string(), SQLITE_OPEN_READWRITE, &outcome.why);
    if (!from) return false;
    Statement list = prepare(from.get(), kList);
    Statement whole = prepare(from.get(),
                              "select NameEntry,Description,Lat_text,Long_text,Dates,ZIMAGE from zv_ft_table "
                              "where rowid = ?1");
    if (!list || !whole) {
        outcome.why = sqlite3_errmsg(from.get());
        return false;
    }
    // Only the keys are wanted here; the values are copied whole below.
    Listing listing = listRows(from.get(), list.get(), 0, 0);
    if (listing.end == Listing::End::Busy) {
        outcome.why = listing.why;
        return false;
    }

    Connection to = open(fresh.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &outcome.why);
    if (!to) return false;
    Statement insert;
    bool ready = sqlite3_exec(to.get(), kCreateTable, nullptr, nullptr, nullptr) == SQLITE_OK &&
                 sqlite3_exec(to.get(), "begin", nullptr, nullptr, nullptr) == SQLITE_OK &&
                 (insert = prepare(to.get(),
                                   "insert into zv_ft_table(id,NameEntry,Description,Lat_text,Long_text,Dates,ZIMAGE) "
                                   "values(?1,?2,?3,?4,?5,?6,?7)"));
    if (!ready) {
        outcome.why = sqlite3_errmsg(to.get());
        return false;
    }
    for (const ListedRow& row : listing.rows) {
        sqlite3_reset(whole.get());
        sqlite3_bind_int64(whole.get(), 1, row.key);
        sqlite3_bind_int64(insert.get(), 1, row.key);
        if (sqlite3_step(whole.get()) == SQLITE_ROW) {
            for (int c = 0; c < 6; ++c) sqlite3_bind_value(insert.get(), c + 2, sqlite3_column_value(whole.get(), c));
        } else {
            // A row that does not read whole (a picture over a damaged page) keeps each value that reads.
            for (int c = 0; c < 6; ++c) {
                std::string sql = std::string("select ") + kColumns[c] + " from zv_ft_table where rowid = ?1";
                Statement one = prepare(from.get(), sql.c_str());
                if (one) sqlite3_bind_int64(one.get(), 1, row.key);
                if (one && sqlite3_step(one.get()) == SQLITE_ROW) {
                    sqlite3_bind_value(insert.get(), c + 2, sqlite3_column_value(one.get(), 0));
                    continue;
                }
                // The name and the date read as the list read them, even where a lookup by key fails.
                int listed = c == 0 ? 1 : c == 4 ? 2 : 0;
                sqlite3_reset(list.get());
                sqlite3_bind_int64(list.get(), 1, row.key);
                if (listed && sqlite3_step(list.get()) == SQLITE_ROW && sqlite3_column_int64(list.get(), 0) == row.key) {
                    sqlite3_bind_value(insert.get(), c + 2, sqlite3_column_value(list.get(), listed));
                } else {
                    sqlite3_bind_null(insert.get(), c + 2);
                }
            }
        }
        bool copied = sqlite3_step(insert.get()) == SQLITE_DONE;
        sqlite3_reset(insert.get());
        sqlite3_clear_bindings(insert.get());
        if (!copied) {
            outcome.why = sqlite3_errmsg(to.get());
            return false;
        }
    }
    insert.reset();
    list.reset();
    whole.reset();
    if (sqlite3_exec(to.get(), "commit", nullptr, nullptr, nullptr) != SQLITE_OK) {
        outcome.why = sqlite3_errmsg(to.get());
        return false;
    }
    outcome.rows = listing.rows.size();
    return sqlite3_close(to.release()) == SQLITE_OK;
}

}  // namespace

Listing listRows(sqlite3* db, sqlite3_stmt* s, std::size_t nameLimit, std::size_t dateLimit) {
    Listing listing;
    std::int64_t from = std::numeric_limits<std::int64_t>::min();
    sqlite3_reset(s);
    sqlite3_bind_int64(s, 1, from);
    auto damaged = [&](std::string why) {
        if (listing.end != Listing::End::Damaged) listing.why = std::move(why);
        listing.end = Listing::End::Damaged;
    };
    for (int rc = sqlite3_step(s);; rc = sqlite3_step(s)) {
        if (rc == SQLITE_ROW) {
            std::int64_t key = sqlite3_column_int64(s, 0);
            // A damaged file can hand back a row before the one asked for: no row is listed twice.
            if (key < from) {
                damaged("rows out of order");
                break;
            }
            listing.rows.push_back({key, columnText(s, 1, nameLimit, listing.cut), columnText(s, 2, dateLimit, listing.cut)});
            if (key == std::numeric_limits<std::int64_t>::max()) break;
            from = key + 1;
            continue;
        }
        if (rc == SQLITE_DONE) break;
        int code = sqlite3_errcode(db);
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
            listing.end = Listing::End::Busy;
            listing.why = sqlite3_errmsg(db);
            break;
        }
        // A damaged part of the file: the rows beyond it that SQLite can still reach are listed on.
        damaged(sqlite3_errmsg(db));
        std::optional<std::int64_t> next = nextReadableKey(s, from);
        if (!next) break;
        from = *next;
        sqlite3_reset(s);
        sqlite3_bind_int64(s, 1, from);
    }
    sqlite3_reset(s);
    return listing;
}

Soundness checkSoundness(sqlite3* db, std::string& why) {
    Statement check = prepare(db, "pragma quick_check(1)");
    int rc = check ? sqlite3_step(check.get()) : SQLITE_ERROR;
    if (rc == SQLITE_ROW) {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        if (text && std::string_view(text) == "ok") return Soundness::Sound;
        why = text ? text : "damaged";
        // One line for the log, without the check's heading.
        const std::string heading = "*** in database main ***\n";
        if (why.rfind(heading, 0) == 0) why.erase(0, heading.size());
        std::replace(why.begin(), why.end(), '\n', ' ');
        return Soundness::Damaged;
    }
    why = sqlite3_errmsg(db);
    return isDamage(sqlite3_errcode(db)) ? Soundness::Damaged : Soundness::Unknown;
}

bool replaceDamagedFile(const std::filesystem::path& path, SetAside& outcome) {
    std::error_code ec;
    for (const char* side : {"-journal", "-wal"}) {
        if (std::filesystem::exists(path.string() + side, ec)) {
            outcome.why = std::string("a ") + (side + 1) + " file lies beside it";
            return false;
        }
    }
    // Hidden, and left over only by a crash in the middle of an earlier attempt, which changed nothing.
    std::filesystem::path fresh = path.parent_path() / ("." + path.filename().string() + ".recovering");
    removeWithSideFiles(fresh);
    if (!copyReachableRows(path, fresh, outcome)) {
        removeWithSideFiles(fresh);
        return false;
    }
    outcome.backup = unusedBackupName(path);
    if (outcome.backup.empty() || !keepAs(path, outcome.backup)) {
        outcome.why = "cannot keep the damaged file beside it";
        outcome.backup.clear();
        removeWithSideFiles(fresh);
        return false;
    }
    // The backup is on the disk before the damaged file's name goes to the new one.
    syncFolder(path.parent_path());
    if (::rename(fresh.c_str(), path.c_str()) != 0) {
        outcome.why = std::strerror(errno);
        removeWithSideFiles(fresh);
        return false;
    }
    syncFolder(path.parent_path());
    return true;
}

}  // namespace favourites_file
