#pragma once
// The favourites store: the SQLite file "favourites.sqlite" in the documents folder, table
// zv_ft_table. Every call opens the file, works and closes it again, so no connection or
// statement outlives a call; failures are reported through isUpdated and the log, never thrown.
//
// Texts read back are bounded (the rest is left out, with one log line a read): a name to
// kNameLimit bytes, a description to kDescriptionLimit, a date and each coordinate to
// kShortTextLimit; a picture larger than kPictureLimit is not read.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Database.h"

namespace zv {
class Application;
}

class DataBaseReader {
public:
    using Favourites = std::vector<std::shared_ptr<Database>>;

    static constexpr std::size_t kNameLimit = 1024;
    static constexpr std::size_t kDescriptionLimit = 16 * 1024;
    static constexpr std::size_t kShortTextLimit = 64;
    static constexpr int kPictureLimit = 32 * 1024 * 1024;

    // How the last read went.
    enum class ReadOutcome {
        Complete,    // every row (an absent file has none)
        Damaged,     // the rows SQLite could still reach; others are left out
        Unreadable,  // the file is there but holds no favourites table that can be read
        Busy,        // another program kept the file locked
    };

    // init: names the file and finds its path; isUpdated false, rowid 0, no list, no record.
    explicit DataBaseReader(zv::Application& app);

    // Makes sure the favourites file exists; an existing file is never replaced, whatever it holds.
    // A new file gets the store's own table and the template's rows (not its triggers, views or
    // other schema); when there is no usable template, the table starts empty, so saving still works.
    void checkAndCreateDatabase();
    // Every row, oldest first, into a new list that the store then holds: names and dates; the
    // other texts and the pictures are read from the file when asked for (see Database). The file
    // is only read, apart from rolling back a save that a crash cut off; readOutcome says how it went.
    std::shared_ptr<Favourites> readDatabase();
    // Inserts dbInsert as one new row; isUpdated is true only when the row is then in the file as
    // given and the list reaches it, and rowid is its id. A file that SQLite finds damaged is not
    // written: its rows that the list reaches move into a new file first, and the damaged file is
    // kept beside it as "favourites.sqlite.damaged".
    void writeDatabase();

    const std::string& databaseName() const { return databaseName_; }
    void setDatabaseName(std::string name) { databaseName_ = std::move(name); }
    const std::string& databasePath() const { return databasePath_; }
    void setDatabasePath(std::string path) { databasePath_ = std::move(path); }
    const std::shared_ptr<Favourites>& favourites() const { return favourites_; }
    void setFavourites(std::shared_ptr<Favourites> list) { favourites_ = std::move(list); }
    const std::shared_ptr<Database>& dbInsert() const { return dbInsert_; }
    void setDbInsert(std::shared_ptr<Database> record) { dbInsert_ = std::move(record); }
    // The low 32 bits of the id SQLite gave the last row this store inserted.
    std::int32_t rowid() const { return rowid_; }
    void setRowid(std::int32_t id) { rowid_ = id; }
    bool isUpdated() const { return isUpdated_; }
    void setIsUpdated(bool updated) { isUpdated_ = updated; }
    ReadOutcome readOutcome() const { return readOutcome_; }
    // Why the last read was not Complete, in SQLite's words; empty when it was.
    const std::string& readError() const { return readError_; }
    // Reads (the list, and the details and pictures asked for later) open the file read-only:
    // nothing is written, not even a save that a crash cut off rolled back (such a file then reads
    // as Unreadable). For programs that only look at a visitor's favourites.
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }

    // The longest text or picture one value may have, in bytes; 0 keeps SQLite's own limit.
    // A longer value fails its bind, and with it the write.
    void setMaxValueLength(int bytes) { maxValueLength_ = bytes; }

private:
    zv::Application& app_;
    std::string databaseName_;
    std::string databasePath_;
    std::shared_ptr<Favourites> favourites_;
    std::shared_ptr<Database> dbInsert_;
    std::int32_t rowid_ = 0;
    bool isUpdated_ = false;
    int maxValueLength_ = 0;
    ReadOutcome readOutcome_ = ReadOutcome::Complete;
    std::string readError_;
    bool readOnly_ = false;
};
