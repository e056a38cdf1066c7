/*
 * Runs the favourites store against real SQLite files and checks what is saved, listed, logged and
 * left in the folder. Store gives each test a platform of its own, with a template path in the
 * bundle and the working file in the documents folder. Its save() and namesRead() make a new
 * DataBaseReader each time, so one call can affect the next only through the file. Tests prepare
 * or inspect that file through separate SqliteFile connections. A record has to be set before
 * writeDatabase(), and taking the log empties it, so exact log checks cover only what came after
 * the last take.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>

#include "DataBaseReader.h"
#include "FavouritesFixture.h"
#include "TestPlatform.h"

using namespace zvtest;
namespace fs = std::filesystem;

namespace {

// Makes a picture value that is never null: bytes({}) is a pointer to an empty vector, which is
// how tests express a favourite with an empty picture.
Database::ImageData bytes(std::vector<std::uint8_t> data) {
    return std::make_shared<const std::vector<std::uint8_t>>(std::move(data));
}

// Description and position are the same in each record made here, so tests tell rows apart by
// name, date or picture.
std::shared_ptr<Database> favourite(std::string name, std::string date = "07/04/2010 03:05PM",
                                    std::vector<std::uint8_t> image = {0xFF, 0xD8, 0xFF, 0xE0}) {
    return Database::initWithName(std::move(name), "a description", "12.3456", "-45.6789", std::move(date),
                                  bytes(std::move(image)));
}

struct Store {
    TestPlatform platform;
    fs::path templateFile() const { return platform.bundle.path / "favourites.sqlite"; }
    fs::path file() const { return platform.documents.path / "favourites.sqlite"; }

    std::unique_ptr<DataBaseReader> reader() { return std::make_unique<DataBaseReader>(*platform.app); }

    // The save form's calling order.
    std::unique_ptr<DataBaseReader> save(std::shared_ptr<Database> record) {
        // The reader is new, so its rowid starts at 0 and its updated flag at false; what the
        // caller sees in the returned store comes from this save alone.
        auto store = reader();
        store->checkAndCreateDatabase();
        store->setDbInsert(std::move(record));
        store->writeDatabase();
        return store;
    }
    // The album's calling order.
    std::vector<std::string> namesRead() {
        auto store = reader();
        store->checkAndCreateDatabase();
        std::vector<std::string> names;
        // The loop keeps no pointer to the list itself. The store holds the same list as
        // favourites(), so it must outlive the loop.
        for (const auto& record : *store->readDatabase()) names.push_back(record->NameEntry());
        return names;
    }
};

// Runs `check` in a child process without root's rights, so file modes bind it; true when it passed.
// A test run by root would otherwise write into any read-only folder.
void expectPassesUnprivileged(const std::function<bool()>& check) {
    // EXPECT_EXIT runs the block in a child process and accepts exit code 0 only: 1 means the
    // check failed, 3 that root's rights could not be dropped. The group is changed before the
    // user, because after setuid the process may no longer change its group. Objects changed by
    // the child stay unchanged in the test, but its file changes remain, so callers can inspect
    // the files afterwards.
    EXPECT_EXIT(
        {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::_Exit(3);
            std::_Exit(check() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace

TEST(FavouritesStore, InitNamesTheFileInTheDocumentsFolder) {
    Store s;
    auto store = s.reader();
    EXPECT_EQ(store->databaseName(), "favourites.sqlite");
    EXPECT_EQ(fs::path(store->databasePath()), s.file());
    EXPECT_FALSE(store->isUpdated());
    EXPECT_EQ(store->rowid(), 0);
    // Before the first read the list is null, which differs from the empty list that reading an
    // empty table gives.
    EXPECT_FALSE(store->favourites());
    EXPECT_FALSE(store->dbInsert());
}

TEST(FavouritesStore, TemplateIsCopiedOnceAndSavedFavouritesSurvive) {
    Store s;
    // The template has to be in place before the first checkAndCreateDatabase(), since it is
    // copied only while the documents folder has no favourites file.
    writeFavouritesFile(s.templateFile(), {{"From the template", "01/01/2010 10:00AM", {}}});
    EXPECT_EQ(s.namesRead(), std::vector<std::string>{"From the template"});
    EXPECT_TRUE(s.save(favourite("Saved"))->isUpdated());

    // A later start finds the file and copies nothing, even from a changed template.
    SqliteFile(s.templateFile()).exec("insert into zv_ft_table(NameEntry) values('Newer template row')");
    EXPECT_EQ(s.namesRead(), (std::vector<std::string>{"From the template", "Saved"}));
    EXPECT_EQ(folderListing(s.platform.documents.path), std::vector<std::string>{"favourites.sqlite"});
}

TEST(FavouritesStore, WithoutAUsableTemplateANewEmptyTableStillTakesSaves) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> makeTemplate;
    } cases[] = {
        {"no template", [](const fs::path&) {}},
        {"an empty template file", [](const fs::path& p) { std::ofstream(p) << ""; }},
        {"a template that is not SQLite", [](const fs::path& p) { std::ofstream(p) << "not a database at all"; }},
        {"a template without the table", [](const fs::path& p) { SqliteFile(p).exec("create table other(x)"); }},
        {"a template whose table lacks the Dates column",
         [](const fs::path& p) {
             // This table has a column Date where the store expects Dates, so a plain copy of it
             // could not take the store's rows.
             SqliteFile(p).exec(
                 "create table zv_ft_table (id integer primary key, NameEntry, Description, Lat_text, Long_text, "
                 "Date, ZIMAGE)");
         }},
        {"a folder in the template's place", [](const fs::path& p) { fs::create_directory(p); }},
    };
    for (const auto& c : cases) {
        Store s;
        c.makeTemplate(s.templateFile());
        auto store = s.save(favourite("First"));
        EXPECT_TRUE(store->isUpdated()) << c.what;
        // Row id 1 shows that the table started out empty.
        EXPECT_EQ(store->rowid(), 1) << c.what;
        EXPECT_EQ(s.namesRead(), std::vector<std::string>{"First"}) << c.what;
        // No half-made or temporary file stays behind.
        EXPECT_EQ(folderListing(s.platform.documents.path), std::vector<std::string>{"favourites.sqlite"}) << c.what;
        EXPECT_NE(s.platform.takeLog().find("no usable favourites template"), std::string::npos) << c.what;
    }
}

TEST(FavouritesStore, AnExistingFileIsNeverReplacedWhateverItHolds) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"not SQLite", [](const fs::path& p) { std::ofstream(p) << "corrupt favourites"; }},
        {"SQLite without the table", [](const fs::path& p) { SqliteFile(p).exec("create table other(x)"); }},
        {"an empty file", [](const fs::path& p) { std::ofstream(p) << ""; }},
    };
    for (const auto& c : cases) {
        Store s;
        // The template is a usable one, so the only reason not to copy it is that a file already
        // stands in its place. Were it copied, namesRead() would return "Template".
        writeFavouritesFile(s.templateFile(), {{"Template", "", {}}});
        c.make(s.file());
        auto before = fileBytes(s.file());

        EXPECT_TRUE(s.namesRead().empty()) << c.what;
        auto store = s.save(favourite("Lost?"));
        EXPECT_FALSE(store->isUpdated()) << c.what;
        // Comparing bytes is stricter than reading rows: neither the read nor the refused save may
        // have touched the file, not even to add the missing table.
        EXPECT_EQ(fileBytes(s.file()), before) << c.what;
        EXPECT_EQ(folderListing(s.platform.documents.path), std::vector<std::string>{"favourites.sqlite"}) << c.what;
    }
    Store s;
    fs::create_directory(s.file());
    s.reader()->checkAndCreateDatabase();
    EXPECT_TRUE(fs::is_directory(s.file()));
}

TEST(FavouritesStore, ReadsEveryRowOldestFirstWithDatesAsDate) {
    Store s;
    writeFavouritesFile(s.file());
    EXPECT_TRUE(s.save(favourite("Older", "07/04/2010 03:05PM", {1, 2, 3}))->isUpdated());
    EXPECT_TRUE(s.save(favourite("Newer", "07/05/2010 12:30AM", {4, 5}))->isUpdated());

    auto store = s.reader();
    auto list = store->readDatabase();
    ASSERT_EQ(list->size(), 2u);
    // The returned pointer and favourites() share one list; no copy is made for the caller.
    EXPECT_EQ(list.get(), store->favourites().get());
    const Database& older = *(*list)[0];
    EXPECT_EQ(older.NameEntry(), "Older");
    EXPECT_EQ(older.Description(), "a description");
    EXPECT_EQ(older.Lat_text(), "12.3456");
    EXPECT_EQ(older.Long_text(), "-45.6789");
    EXPECT_EQ(older.Date(), "07/04/2010 03:05PM");
    EXPECT_EQ(*older.ZIMAGE(), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ((*list)[1]->NameEntry(), "Newer");
    EXPECT_EQ((*list)[1]->Date(), "07/05/2010 12:30AM");

    // Reads the columns directly, without the store, so a column swapped in both its writing and
    // its reading would still be noticed.
    auto rows = SqliteFile(s.file()).rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].date, "07/04/2010 03:05PM");  // the field Date lives in the column Dates
}

TEST(FavouritesStore, AnEmptyTableGivesAnEmptyListAndASecondReadANewOne) {
    Store s;
    writeFavouritesFile(s.file());
    auto store = s.reader();
    auto first = store->readDatabase();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->empty());

    EXPECT_TRUE(s.save(favourite("Added"))->isUpdated());
    auto second = store->readDatabase();
    // Comparing addresses means something only because first is still held; a freed list's address
    // could be used again for the second.
    EXPECT_NE(first.get(), second.get());
    EXPECT_TRUE(first->empty());
    EXPECT_EQ(second->size(), 1u);
    EXPECT_EQ(store->favourites().get(), second.get());
}

TEST(FavouritesStore, NullsAndEmptyPicturesReadAsEmptyAndDoNotStopTheRead) {
    Store s;
    writeFavouritesFile(s.file());
    SqliteFile file(s.file());
    // Columns left out of the insert are NULL, so this row has no description, position, date or
    // picture.
    ASSERT_TRUE(file.exec("insert into zv_ft_table(NameEntry) values('only a name')"));
    ASSERT_TRUE(file.exec("insert into zv_ft_table(NameEntry, ZIMAGE) values(NULL, x'')"));
    ASSERT_TRUE(file.exec("insert into zv_ft_table(NameEntry, Dates, ZIMAGE) values('after', 'd', x'0102')"));

    // The reader is a temporary and is gone after this statement, yet the records are still asked
    // for descriptions and pictures below. A record must therefore be able to read its row without
    // the reader that listed it.
    auto list = s.reader()->readDatabase();
    ASSERT_EQ(list->size(), 3u);
    for (const auto& record : *list) {
        EXPECT_EQ(record->Description(), "");
        EXPECT_EQ(record->Lat_text(), "");
        ASSERT_TRUE(record->ZIMAGE());
    }
    EXPECT_EQ((*list)[0]->NameEntry(), "only a name");
    EXPECT_TRUE((*list)[0]->ZIMAGE()->empty());
    EXPECT_EQ((*list)[1]->NameEntry(), "");
    EXPECT_TRUE((*list)[1]->ZIMAGE()->empty());
    EXPECT_EQ((*list)[2]->Date(), "d");
    EXPECT_EQ((*list)[2]->ZIMAGE()->size(), 2u);
}

TEST(FavouritesStore, TextsTravelOnlyAsBoundValuesAndComeBackUnchanged) {
    // The text with a NUL is built with its length, 14, because a string made from the bare
    // literal would end at the NUL. The empty text comes last and so becomes row 6, which the type
    // checks at the end rely on.
    const std::string texts[] = {
        "Robert'); drop table zv_ft_table;--",
        "\"double\" and 'single' quotes; semicolons; 100% _wild_ \\back\\",
        "\xE5\x9F\x8E\xE5\xA0\xA1 \xD0\x97\xD0\xB0\xD0\xBC\xD0\xBE\xD0\xBA \xD9\x82\xD9\x84\xD8\xB9\xD8\xA9 "
        "\xF0\x9F\x8F\xB0",
        std::string("a NUL \0 inside", 14),
        "line one\nline two\r\n",
        "",
    };
    Store s;
    writeFavouritesFile(s.file());
    for (const auto& text : texts) {
        // Each text goes into all five text fields, so a field that is bound or read differently
        // from the others is caught as well.
        auto record = Database::initWithName(text, text, text, text, text, bytes({}));
        EXPECT_TRUE(s.save(record)->isUpdated()) << text;
    }
    auto list = s.reader()->readDatabase();
    ASSERT_EQ(list->size(), std::size(texts));
    for (size_t i = 0; i < std::size(texts); ++i) {
        const Database& r = *(*list)[i];
        for (const std::string* field : {&r.NameEntry(), &r.Description(), &r.Lat_text(), &r.Long_text(), &r.Date()})
            EXPECT_EQ(*field, texts[i]);
    }
    // An empty text is stored as text and an empty picture as a blob, never as NULL.
    SqliteFile file(s.file());
    // An empty text and a NULL both read back as "", so only the stored type can tell them apart.
    EXPECT_EQ(file.typeOf("Description", 6), "text");
    EXPECT_EQ(file.typeOf("ZIMAGE", 6), "blob");
}

TEST(FavouritesStore, RowidIsTheLow32BitsOfTheNewRowsId) {
    Store s;
    writeFavouritesFile(s.file());
    // This id is 2^32 + 5. SQLite gives the next row the largest id plus one, which no longer fits
    // in 32 bits.
    ASSERT_TRUE(SqliteFile(s.file()).exec("insert into zv_ft_table(id, NameEntry) values(4294967301, 'big id')"));
    auto store = s.save(favourite("next"));
    EXPECT_TRUE(store->isUpdated());
    EXPECT_EQ(store->rowid(), 6);  // 4294967302 = 2^32 + 6
    EXPECT_EQ(s.platform.takeLog(), "0.000 log 6\n");
    EXPECT_EQ(SqliteFile(s.file()).rows().back().id, 4294967302);
}

TEST(FavouritesStore, FailedWritesReportFalseAndStoreNothing) {
    struct Case {
        const char* what;
        std::function<void(Store&)> arrange;
        const char* logged;  // the log after the failed write; "" for nothing
    } cases[] = {
        {"no file: the write does not make an empty one", [](Store& s) { fs::remove(s.file()); }, ""},
        {"a directory in the file's place",
         [](Store& s) {
             fs::remove(s.file());
             fs::create_directory(s.file());
         },
         ""},
        {"no table", [](Store& s) { SqliteFile(s.file()).exec("drop table zv_ft_table"); }, ""},
        {"not SQLite", [](Store& s) { std::ofstream(s.file(), std::ios::trunc) << "garbage garbage"; }, ""},
        {"a name too long to bind", [](Store& s) {},
         "0.000 log Error while inserting data. 'string or blob too big'\n"},
    };
    for (const auto& c : cases) {
        Store s;
        writeFavouritesFile(s.file());
        auto store = s.reader();
        // A first write succeeds under the default limit, so the failing write below starts from
        // an updated flag of true and a rowid of 1. The flag has to fall back to false while the
        // rowid stays.
        store->setDbInsert(favourite("first"));
        store->writeDatabase();
        ASSERT_TRUE(store->isUpdated()) << c.what;
        ASSERT_EQ(store->rowid(), 1) << c.what;
        s.platform.takeLog();

        c.arrange(s);
        // Taken after arrange(), since one case removes the file. A directory in its place also
        // counts as existing.
        bool hadFile = fs::exists(s.file());
        // The 200-character name exceeds this limit in each case, but only the last case expects
        // the bind error in the log; the others have to fail without reaching it.
        store->setMaxValueLength(100);
        store->setDbInsert(favourite(std::string(200, 'x')));
        store->writeDatabase();
        EXPECT_FALSE(store->isUpdated()) << c.what;
        EXPECT_EQ(store->rowid(), 1) << c.what;  // changes only when a row was stored
        EXPECT_EQ(s.platform.takeLog(), c.logged) << c.what;
        EXPECT_EQ(fs::exists(s.file()), hadFile) << c.what;
        // This comes after the exists check because opening a missing file through SqliteFile can
        // create it. One row is left where the table survived, none where the table or the file is
        // gone.
        EXPECT_LE(SqliteFile(s.file()).rows().size(), 1u) << c.what;
    }
}

TEST(FavouritesStore, AFailedBindFailsTheWholeWrite) {
    // The picture is the last value bound; a too-long one must not leave a row with a NULL picture.
    Store s;
    writeFavouritesFile(s.file());
    auto store = s.reader();
    store->setMaxValueLength(1000);
    // One byte over the limit of 1000, while each of the texts would fit.
    store->setDbInsert(favourite("fits", "d", std::vector<std::uint8_t>(1001, 7)));
    store->writeDatabase();
    EXPECT_FALSE(store->isUpdated());
    EXPECT_EQ(s.platform.takeLog(), "0.000 log Error while inserting data. 'string or blob too big'\n");
    EXPECT_TRUE(SqliteFile(s.file()).rows().empty());

    // The limit bounds a whole row too, so a picture that fits leaves room for the texts.
    store->setDbInsert(favourite("fits", "d", std::vector<std::uint8_t>(900, 7)));
    store->writeDatabase();
    // The texts take 4 + 13 + 7 + 8 + 1 = 33 bytes, so with the 900 of the picture the row holds
    // 933 and still has room for its header below 1000.
    EXPECT_TRUE(store->isUpdated());
}

TEST(FavouritesStore, NoRecordToInsertIsAFailedWrite) {
    Store s;
    writeFavouritesFile(s.file());
    auto store = s.reader();
    // No setDbInsert() came before this, so there is no record to write; the call has to report
    // failure and leave the table empty.
    store->writeDatabase();
    EXPECT_FALSE(store->isUpdated());
    EXPECT_TRUE(SqliteFile(s.file()).rows().empty());
}

TEST(FavouritesStore, ALockedFileFailsTheWriteAndTheReadKeepsWhatItCan) {
    Store s;
    writeFavouritesFile(s.file(), {{"one", "", {}}, {"two", "", {}}});

    SqliteFile other(s.file());
    // An immediate transaction takes the write lock at once, before anything is written. Other
    // connections may still read until the commit, so the save fails while the read works.
    ASSERT_TRUE(other.exec("begin immediate"));  // another writer holds the write lock
    auto store = s.save(favourite("blocked"));
    EXPECT_FALSE(store->isUpdated());
    EXPECT_EQ(s.platform.takeLog(), "0.000 log Error while inserting data. 'database is locked'\n");
    EXPECT_EQ(s.namesRead(), (std::vector<std::string>{"one", "two"}));  // readers still read

    ASSERT_TRUE(other.exec("insert into zv_ft_table(NameEntry) values('pending')"));
    ASSERT_TRUE(other.exec("commit"));
    EXPECT_TRUE(s.save(favourite("after"))->isUpdated());
    // "blocked" is missing: a save that gave up is not tried again later. "pending" stands before
    // "after" because it was committed first.
    EXPECT_EQ(s.namesRead(), (std::vector<std::string>{"one", "two", "pending", "after"}));
}

TEST(FavouritesStore, AReadOnlyFileFailsTheWriteAndKeepsItsRows) {
    Store s;
    writeFavouritesFile(s.file(), {{"kept", "", {}}});
    ASSERT_EQ(chmod(s.file().c_str(), 0444), 0);
    expectPassesUnprivileged([&] {
        auto store = s.save(favourite("refused"));
        bool logged = s.platform.takeLog().find("Error while inserting data. 'attempt to write a readonly database'") !=
                      std::string::npos;
        return !store->isUpdated() && logged && s.namesRead() == std::vector<std::string>{"kept"};
    });
    // Checked from the test's own process: the child's attempt must have left the single row in
    // the real file.
    EXPECT_EQ(SqliteFile(s.file()).rows().size(), 1u);

    // Nor is a damaged read-only file set aside for a new one: it stays as it is, alone.
    Store d;
    writeDamagedFavouritesFile(d.file());
    ASSERT_EQ(chmod(d.file().c_str(), 0444), 0);
    ASSERT_EQ(chmod(d.platform.documents.path.c_str(), 0777), 0);  // where a new file could be made
    const auto damaged = fileBytes(d.file());
    expectPassesUnprivileged([&] { return !d.save(favourite("refused"))->isUpdated(); });
    // The unchanged bytes and the single name in the folder together show that the file was
    // neither repaired, replaced nor moved aside.
    EXPECT_EQ(fileBytes(d.file()), damaged);
    EXPECT_EQ(folderListing(d.platform.documents.path), std::vector<std::string>{"favourites.sqlite"});
}

TEST(FavouritesStore, AReadOnlyDocumentsFolderLeavesNothingBehind) {
    Store s;
    writeFavouritesFile(s.templateFile(), {{"template row", "", {}}});
    // Without write permission on the folder no entry can be made in it, so the template cannot be
    // copied, not even under a temporary name.
    ASSERT_EQ(chmod(s.platform.documents.path.c_str(), 0555), 0);
    expectPassesUnprivileged([&] {
        auto store = s.save(favourite("nowhere to go"));
        return !store->isUpdated() && s.namesRead().empty() && folderListing(s.platform.documents.path).empty();
    });
    // Write permission is given back because the next part creates a file in this folder.
    chmod(s.platform.documents.path.c_str(), 0755);
    EXPECT_TRUE(folderListing(s.platform.documents.path).empty());

    // A folder that cannot even be made (its parent is a file) fails the same way, for every user.
    std::ofstream(s.platform.documents.path / "file") << "x";
    DataBaseReader store(*s.platform.app);
    // The path runs through a plain file, so no directory can be made there. Unlike a permission,
    // this stops root as well, and no child process is needed.
    store.setDatabasePath((s.platform.documents.path / "file" / "favourites.sqlite").string());
    store.checkAndCreateDatabase();
    store.setDbInsert(favourite("x"));
    store.writeDatabase();
    EXPECT_FALSE(store.isUpdated());
    // Even with no file to open, the read returns a list that can be dereferenced, only an empty
    // one.
    EXPECT_TRUE(store.readDatabase()->empty());
}

TEST(FavouritesStore, ATableWithTooFewColumnsReadsNothing) {
    Store s;
    SqliteFile(s.file()).exec("create table zv_ft_table (id integer primary key, NameEntry text)");
    SqliteFile(s.file()).exec("insert into zv_ft_table(NameEntry) values('half a row')");
    // The row has a name, but its table lacks the other columns, so it is left out rather than
    // listed half filled.
    EXPECT_TRUE(s.reader()->readDatabase()->empty());
}

TEST(FavouritesStore, ASaveCutOffByACrashDoesNotHideTheFavouritesSavedBefore) {
    // A save that stopped midway leaves its rollback journal beside the file ("hot"): the next
    // connection must roll it back, which a read-only one cannot do.
    Store s;
    fs::path elsewhere = s.platform.bundle.path / "in-progress.sqlite";
    writeFavouritesFile(elsewhere, {{"kept", "", {}}, {"kept too", "", {}}});
    {
        SqliteFile writer(elsewhere);
        // A cache of two pages cannot hold the insert below, which forces SQLite to write changed
        // pages into the file while the transaction is still open.
        ASSERT_TRUE(writer.exec("pragma cache_size = 2"));
        ASSERT_TRUE(writer.exec("begin"));
        // Larger than the cache, so its pages reach the file before any commit.
        ASSERT_TRUE(writer.exec("insert into zv_ft_table(NameEntry, ZIMAGE) values('cut off', zeroblob(1000000))"));
        // Both copies have to be made while the transaction is open. When writer closes, its own
        // file is rolled back and its journal removed, but the copies keep the cut-off state.
        fs::copy_file(elsewhere, s.file());
        // SQLite finds a journal by name, the database's own name plus "-journal", so the copy has
        // to be renamed along with its file.
        fs::copy_file(fs::path(elsewhere.string() + "-journal"), fs::path(s.file().string() + "-journal"));
    }
    // "cut off" does not appear: its pages had reached the file, but the journal undid them before
    // the rows were read.
    EXPECT_EQ(s.namesRead(), (std::vector<std::string>{"kept", "kept too"}));
    EXPECT_TRUE(s.save(favourite("next"))->isUpdated());
    EXPECT_EQ(s.namesRead(), (std::vector<std::string>{"kept", "kept too", "next"}));
}

TEST(FavouritesStore, ATemplateInWalModeIsCopiedWithoutLeavingFilesBeside) {
    // Checking the copy opens it; SQLite keeps a WAL file's side files for as long as a
    // connection that may not write has it open, and leaves them there when it closes.
    Store s;
    writeFavouritesFile(s.templateFile(), {{"From the template", "", {}}});
    // WAL mode is recorded in the database file itself, so a copy of the file would open in that
    // mode too.
    ASSERT_TRUE(SqliteFile(s.templateFile()).exec("pragma journal_mode = wal"));

    EXPECT_EQ(s.namesRead(), std::vector<std::string>{"From the template"});
    // The listing would also show a "-wal" or "-shm" file left by the check of the copy.
    EXPECT_EQ(folderListing(s.platform.documents.path), std::vector<std::string>{"favourites.sqlite"});
    EXPECT_TRUE(s.save(favourite("Saved"))->isUpdated());
    EXPECT_EQ(s.namesRead(), (std::vector<std::string>{"From the template", "Saved"}));
    EXPECT_EQ(folderListing(s.platform.documents.path), std::vector<std::string>{"favourites.sqlite"});
}

namespace {

// The names of what a file's schema holds, "type name", sorted.
std::vector<std::string> schemaOf(const fs::path& file) {
    // Reads sqlite_master, where SQLite keeps one row for each table, index, view and trigger, so
    // anything carried over from a template appears in the result.
    std::vector<std::string> out;
    SqliteFile db(file);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db.get(), "select type || ' ' || name from sqlite_master order by 1", -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    return out;
}

// After any insert this trigger empties the whole table, the new row included. Wherever it runs,
// no favourite survives, so a test that still finds its rows shows that it did not run.
constexpr const char* kVanishingTrigger =
    "create trigger gone after insert on zv_ft_table begin delete from zv_ft_table; end";

}  // namespace

TEST(FavouritesStore, ATemplateGivesItsRowsButNotItsTriggersOrViews) {
    Store s;
    writeFavouritesFile(s.templateFile(), {{"From the template", "01/01/2010 10:00AM", {9, 9}}});
    SqliteFile tpl(s.templateFile());
    // Added after the template's row was written, so that row stays; the trigger acts only on
    // later inserts.
    ASSERT_TRUE(tpl.exec(kVanishingTrigger));
    ASSERT_TRUE(tpl.exec("create view everything as select * from zv_ft_table"));
    ASSERT_TRUE(tpl.exec("create index by_name on zv_ft_table(NameEntry)"));

    auto store = s.save(favourite("Saved"));
    EXPECT_TRUE(store->isUpdated());
    // The index is dropped along with the trigger and the view: only the table itself comes over.
    EXPECT_EQ(schemaOf(s.file()), std::vector<std::string>{"table zv_ft_table"});
    auto rows = SqliteFile(s.file()).rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "From the template");
    EXPECT_EQ(rows[0].date, "01/01/2010 10:00AM");
    EXPECT_EQ(rows[0].image, (std::vector<std::uint8_t>{9, 9}));
    EXPECT_EQ(rows[1].name, "Saved");
    // Nothing was written beside the bundle's template.
    EXPECT_EQ(folderListing(s.platform.bundle.path), std::vector<std::string>{"favourites.sqlite"});
}

TEST(FavouritesStore, AFileThatAlreadyCarriesATriggerKeepsEverySave) {
    // Made by an earlier version, which copied the template whole: the trigger does not run.
    Store s;
    writeFavouritesFile(s.file(), {{"older", "", {}}});
    ASSERT_TRUE(SqliteFile(s.file()).exec(kVanishingTrigger));
    auto store = s.save(favourite("kept"));
    EXPECT_TRUE(store->isUpdated());
    // "older" matters as much as "kept", because the trigger would have deleted both.
    EXPECT_EQ(s.namesRead(), (std::vector<std::string>{"older", "kept"}));
}

TEST(FavouritesStore, ASaveIsReportedOnlyWhenItsRowIsInTheFile) {
    // The table's own conflict clause drops the second row without an error from the insert.
    Store s;
    SqliteFile(s.file()).exec(
        "create table zv_ft_table (id integer primary key, NameEntry text unique on conflict ignore, "
        "Description text, Lat_text text, Long_text text, Dates text, ZIMAGE blob)");
    EXPECT_TRUE(s.save(favourite("Keep"))->isUpdated());
    s.platform.takeLog();
    // The name is already taken, so "on conflict ignore" skips the insert and SQLite still reports
    // success. The store can notice this only by looking for the new row.
    auto second = s.save(favourite("Keep"));
    EXPECT_FALSE(second->isUpdated());
    // This reader has stored nothing, so its rowid is still the initial 0 and not the id of the
    // first "Keep".
    EXPECT_EQ(second->rowid(), 0);
    EXPECT_EQ(s.platform.takeLog(), "0.000 log Error while inserting data. 'the new row is not in the file'\n");
    EXPECT_EQ(SqliteFile(s.file()).rows().size(), 1u);
}

TEST(FavouritesStore, TheListHoldsNamesAndDatesAndTheRestIsReadWhenAskedFor) {
    Store s;
    writeFavouritesFile(s.file());
    EXPECT_TRUE(s.save(favourite("Keep", "07/04/2010 03:05PM", {1, 2, 3}))->isUpdated());
    auto store = s.reader();
    auto list = store->readDatabase();
    ASSERT_EQ(list->size(), 1u);
    const Database& record = *list->front();
    EXPECT_EQ(record.NameEntry(), "Keep");
    EXPECT_EQ(record.Date(), "07/04/2010 03:05PM");

    // Changed in the file after the list was read: what is asked for now comes from the file.
    ASSERT_TRUE(SqliteFile(s.file()).exec("update zv_ft_table set ZIMAGE = x'0405', Description = 'later'"));
    EXPECT_EQ(record.Description(), "later");
    EXPECT_EQ(record.Lat_text(), "12.3456");
    auto picture = record.ZIMAGE();
    EXPECT_EQ(*picture, (std::vector<std::uint8_t>{4, 5}));
    // Holding picture keeps its address in use, so a different address really means a second read.
    EXPECT_NE(record.ZIMAGE().get(), picture.get());  // read at each ask, kept by no record

    // A row gone from the file leaves an empty picture and a log line, never a failure.
    ASSERT_TRUE(SqliteFile(s.file()).exec("delete from zv_ft_table"));
    s.platform.takeLog();
    EXPECT_TRUE(record.ZIMAGE()->empty());
    // The 1 in the message is the row's id. The record still knows it although the row is gone.
    EXPECT_EQ(s.platform.takeLog(), "0.000 log favourite 1: cannot read its picture (no such row)\n");
}

TEST(FavouritesStore, LongTextsAreCutAtTheirBoundsAndTheRowStillShows) {
    Store s;
    writeFavouritesFile(s.file());
    // 3000 characters of two bytes make a name of 6000 bytes, so a cut at a fixed byte count could
    // fall in the middle of a character.
    const std::string longName = [] {
        std::string t;
        for (int i = 0; i < 3000; ++i) t += "\xC3\xA9";  // é, two bytes
        return t;
    }();
    sqlite3_stmt* insert = nullptr;
    SqliteFile file(s.file());
    // ?3 is used twice, so the 1000 digits bound to it are both the latitude and the date, and
    // both have to be cut to the short-text bound.
    sqlite3_prepare_v2(file.get(),
                       "insert into zv_ft_table(NameEntry,Description,Lat_text,Long_text,Dates,ZIMAGE) "
                       "values(?1, ?2, ?3, '2.0', ?3, x'')",
                       -1, &insert, nullptr);
    std::string description(1 << 20, 'd'), date(1000, '7');
    // SQLITE_STATIC makes SQLite use the caller's memory without copying it, so the three strings
    // have to stay alive and unchanged until the statement has run.
    sqlite3_bind_text(insert, 1, longName.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 2, description.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 3, date.c_str(), -1, SQLITE_STATIC);
    ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
    sqlite3_finalize(insert);
    ASSERT_TRUE(file.exec("insert into zv_ft_table(NameEntry, Dates) values('short', 'd')"));

    auto list = s.reader()->readDatabase();
    ASSERT_EQ(list->size(), 2u);
    const Database& cut = *list->front();
    // The limit counts bytes. With two-byte characters this equality holds only for an even limit;
    // at an odd one, a cut at whole characters would come out a byte shorter.
    EXPECT_EQ(cut.NameEntry(), longName.substr(0, DataBaseReader::kNameLimit));  // whole characters
    EXPECT_EQ(cut.Date(), date.substr(0, DataBaseReader::kShortTextLimit));
    EXPECT_EQ(cut.Description().size(), DataBaseReader::kDescriptionLimit);
    EXPECT_EQ(cut.Lat_text().size(), DataBaseReader::kShortTextLimit);
    EXPECT_EQ(list->back()->NameEntry(), "short");
    // The log is taken only after the description and latitude were asked for. The first message
    // speaks of the list in general, the second of a single record by its id.
    std::string log = s.platform.takeLog();
    EXPECT_NE(log.find("log favourite texts longer than their bounds were cut"), std::string::npos) << log;
    EXPECT_NE(log.find("log favourite 1: a text longer than its bound was cut"), std::string::npos) << log;
}

TEST(FavouritesStore, APictureOverItsBoundIsNotRead) {
    Store s;
    writeFavouritesFile(s.file());
    // One byte over the bound, 33554433 in all. The expected message below spells out the limit as
    // a number, so changing kPictureLimit means changing that text too.
    std::string sql = "insert into zv_ft_table(NameEntry, ZIMAGE) values('huge', zeroblob(" +
                      std::to_string(DataBaseReader::kPictureLimit + 1) + "))";
    ASSERT_TRUE(SqliteFile(s.file()).exec(sql));
    auto list = s.reader()->readDatabase();
    // The oversized picture does not cost the row its place in the list; it is refused only when
    // asked for.
    ASSERT_EQ(list->size(), 1u);
    EXPECT_TRUE(list->front()->ZIMAGE()->empty());
    EXPECT_NE(s.platform.takeLog().find("cannot read its picture (larger than 33554432 bytes)"), std::string::npos);
}

TEST(FavouritesStore, ADamagedFileGivesTheRowsSQLiteCanStillReach) {
    Store s;
    writeDamagedFavouritesFile(s.file());
    auto store = s.reader();
    auto list = store->readDatabase();
    EXPECT_EQ(store->readOutcome(), DataBaseReader::ReadOutcome::Damaged);
    std::vector<std::string> names;
    for (const auto& record : *list) names.push_back(record->NameEntry());
    // Only the damaged page's rows are missing: those before and after it are there, in order.
    EXPECT_GE(names.size(), 45u);
    // The file was made with 50 rows, so fewer than 50 shows that some were really lost, and at
    // least 45 that the loss stayed small.
    EXPECT_LT(names.size(), 50u);
    EXPECT_EQ(names.front(), "Favourite 1");
    EXPECT_EQ(names.back(), "Favourite 50");
    EXPECT_EQ(std::count(names.begin(), names.end(), "Favourite 25"), 0);
    // "Favourite " is 10 characters long, so substr(10) is the number behind it. Compared as plain
    // text, "Favourite 10" would come before "Favourite 2".
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return std::stoi(a.substr(10)) < std::stoi(b.substr(10));
    }));
    EXPECT_NE(s.platform.takeLog().find("log the favourites file is damaged (database disk image is malformed)"),
              std::string::npos);

    // A file that is no database at all has nothing to reach, and says so.
    Store t;
    std::ofstream(t.file()) << "not a database, not even close";
    auto other = t.reader();
    EXPECT_TRUE(other->readDatabase()->empty());
    // Unreadable is kept apart from Damaged: here no row can be reached at all, whereas a damaged
    // file still gives part of its list.
    EXPECT_EQ(other->readOutcome(), DataBaseReader::ReadOutcome::Unreadable);
}

TEST(FavouritesStore, ALockIsWaitedForBrieflyBeforeTheCallGivesUp) {
    Store s;
    writeFavouritesFile(s.file(), {{"one", "", {}}});
    {
        // Released well within the wait: the save goes through.
        SqliteFile other(s.file());
        // An exclusive transaction keeps other connections from reading as well as writing, so the
        // save is blocked from its first look at the file.
        ASSERT_TRUE(other.exec("begin exclusive"));
        // The save below blocks this thread while it waits, so the lock has to be released from
        // another one.
        std::thread release([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            other.exec("commit");
        });
        auto store = s.save(favourite("after the wait"));
        // Joined before other goes out of scope, since the thread uses that connection, and before
        // the check, so that a failure cannot leave the thread running.
        release.join();
        EXPECT_TRUE(store->isUpdated());
    }
    // Held past it: the read says the file is busy rather than showing an empty album.
    SqliteFile other(s.file());
    ASSERT_TRUE(other.exec("begin exclusive"));
    auto store = s.reader();
    EXPECT_TRUE(store->readDatabase()->empty());
    // The list is empty here just as for an empty table, so the outcome is the only thing that
    // tells the caller to report a busy file.
    EXPECT_EQ(store->readOutcome(), DataBaseReader::ReadOutcome::Busy);
    other.exec("commit");
    // Once the lock is gone the same file reads in full, so the busy read did it no harm.
    EXPECT_EQ(s.namesRead(), (std::vector<std::string>{"one", "after the wait"}));
}
