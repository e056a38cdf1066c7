#pragma once
// The favourites store: the SQLite file "favourites.sqlite" in the documents folder, table
// zv_ft_table. Every call opens the file, works and closes it again, so no connection or
// statement outlives a call; failures are reported through isUpdated and the log, never thrown.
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

    // init: names the file and finds its path; isUpdated false, rowid 0, no list, no record.
    explicit DataBaseReader(zv::Application& app);

    // Makes sure the favourites file exists; an existing file is never replaced, whatever it holds.
    // The bundle's template is copied in whole or not at all; when there is no usable template,
    // a new file with an empty table takes its place, so saving still works.
    void checkAndCreateDatabase();
    // Every row, oldest first, pictures included, into a new list that the store then holds.
    // A file that cannot be opened or has no table gives an empty list; the file is only read.
    std::shared_ptr<Favourites> readDatabase();
    // Inserts dbInsert as one new row; isUpdated tells whether it was stored, and rowid its id.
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
};
