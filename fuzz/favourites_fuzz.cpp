// The favourites store over a file of any bytes: the first byte chooses whether the bytes are the
// favourites file already in the documents folder (odd) or the bundle's template that a first
// visit copies (even). The album's reading and a save never crash; every record read is whole;
// a save reported as stored is in the list that the next reading gives, whatever the file held;
// a file SQLite's check finds damaged is never saved into, only set aside, kept as it was.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "DataBaseReader.h"
#include "FavouritesApp.h"
#include "Database.h"
#include "platform/app/Application.h"

namespace fs = std::filesystem;

namespace {


void write(const fs::path& file, const std::uint8_t* data, std::size_t size) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// What SQLite's check says of the file: "ok" when sound; empty when it cannot say.
std::string check(const fs::path& file, const char* pragma) {
    sqlite3* db = nullptr;
    std::string result;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, pragma, -1, &statement, nullptr) == SQLITE_OK) {
        int rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        } else if ((sqlite3_errcode(db) & 0xFF) == SQLITE_CORRUPT || (sqlite3_errcode(db) & 0xFF) == SQLITE_NOTADB) {
            result = "damaged";
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return result;
}

std::vector<std::uint8_t> fileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void requireWhole(const DataBaseReader::Favourites& list) {
    for (const auto& record : list)
        if (!record || !record->ZIMAGE()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FavouritesApp fixture("zv-favourites-fuzz");
    zv::Application& app = fixture.app;
    if (size == 0) return 0;
    fixture.log.str({});
    for (const auto& dir : {fixture.bundle, fixture.documents}) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(dir, ec)) fs::remove_all(entry.path(), ec);
    }
    write((data[0] & 1 ? fixture.documents : fixture.bundle) / "favourites.sqlite", data + 1, size - 1);

    DataBaseReader album(app);
    album.checkAndCreateDatabase();
    auto before = album.readDatabase();
    if (!before) __builtin_trap();
    requireWhole(*before);

    const fs::path file = fixture.documents / "favourites.sqlite";
    const bool wasSound = check(file, "pragma integrity_check") == "ok";
    const std::string quick = check(file, "pragma quick_check(1)");
    std::error_code ec;
    const std::vector<std::uint8_t> bytesBefore = fileBytes(file);
    DataBaseReader form(app);
    form.checkAndCreateDatabase();
    const std::string name = "fuzzed favourite";
    form.setDbInsert(Database::initWithName(name, "a description", "12.3456", "-45.6789", "07/04/2010 03:05PM",
                                            std::make_shared<const std::vector<std::uint8_t>>(4, 0xFF)));
    form.writeDatabase();

    DataBaseReader again(app);
    again.checkAndCreateDatabase();
    auto after = again.readDatabase();
    if (!after) __builtin_trap();
    requireWhole(*after);
    auto named = [&](const DataBaseReader::Favourites& list) {
        return std::count_if(list.begin(), list.end(), [&](const auto& r) { return r->NameEntry() == name; });
    };
    if (form.isUpdated() && named(*after) <= named(*before)) __builtin_trap();
    // A sound file is written in place; a damaged one never: a save into it comes after the file was
    // kept, byte for byte.
    const fs::path backup = fixture.documents / "favourites.sqlite.damaged";
    const bool setAside = fs::exists(backup, ec);
    if (setAside && (wasSound || fileBytes(backup) != bytesBefore)) __builtin_trap();
    if (form.isUpdated() && !quick.empty() && quick != "ok" && !setAside) __builtin_trap();
    return 0;
}
