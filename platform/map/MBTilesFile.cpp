/*
 * Opens an SQLite tile set, checks that it can be used, and reads single tiles from it. open()
 * goes through the metadata, prepares the tile query and settles the zoom range, and it hands over
 * the object only when all of that worked; otherwise the caller gets an error text. read() then
 * runs that one prepared query again for each tile, so calls share its state and must not overlap.
 * Metadata values are treated as untidy text and are parsed, cut or dropped.
 */
#include "platform/map/MBTilesFile.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace zv {
namespace {

// zoomValue() refuses levels above this, and a range measured from the tiles is clamped to it.
constexpr int kMaxZoom = 24;
// Together with the length limit below, this bounds the work and memory spent on a file's
// metadata.
constexpr int kMaxMetadataRows = 1000;
constexpr std::size_t kMaxMetadataValue = 1024;

// Text after the number is ignored, so "14.0" gives 14; empty text and levels outside 0 to
// kMaxZoom give nothing.
std::optional<int> zoomValue(const std::string& text) {
    int value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc() || value < 0 || value > kMaxZoom) return std::nullopt;
    return value;
}

// "west,south,east,north" in degrees.
std::optional<GeoBounds> boundsValue(const std::string& text) {
    // Spaces may surround each number, a comma has to follow the first three, and the text has to
    // end after the fourth.
    double v[4];
    const char* p = text.data();
    const char* end = p + text.size();
    for (int i = 0; i < 4; ++i) {
        while (p < end && *p == ' ') ++p;
        auto result = std::from_chars(p, end, v[i]);
        if (result.ec != std::errc() || !std::isfinite(v[i])) return std::nullopt;
        p = result.ptr;
        while (p < end && *p == ' ') ++p;
        if (i < 3) {
            if (p == end || *p != ',') return std::nullopt;
            ++p;
        }
    }
    if (p != end) return std::nullopt;
    GeoBounds b{v[0], v[1], v[2], v[3]};
    // A box across the 180th meridian has west greater than east and is refused like any reversed
    // box, so the tile set then has no bounds.
    if (b.west < -180 || b.east > 180 || b.west >= b.east || b.south < -90 || b.north > 90 || b.south >= b.north)
        return std::nullopt;
    return b;
}

std::string columnText(sqlite3_stmt* statement, int column) {
    // The text is asked for before its length, since the conversion to text can change the byte
    // count. A NULL column becomes an empty string.
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (!text) return {};
    std::size_t length = static_cast<std::size_t>(sqlite3_column_bytes(statement, column));
    return std::string(text, std::min(length, kMaxMetadataValue));
}

}  // namespace

// sqlite3_close refuses to close while a statement is alive. db_ is declared before tileQuery_, so
// the statement is destroyed first; keep that order.
void MBTilesFile::Close::operator()(sqlite3* db) const { sqlite3_close(db); }
void MBTilesFile::Finalize::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

MBTilesFile::~MBTilesFile() = default;

MBTilesFile::Opened MBTilesFile::open(const std::filesystem::path& path) {
    Opened result;
    std::error_code ec;
    // Only plain files: opening a pipe or a device could wait for ever.
    if (!std::filesystem::is_regular_file(path, ec)) {
        result.error = "no such file";
        return result;
    }
    std::unique_ptr<MBTilesFile> file(new MBTilesFile);
    sqlite3* db = nullptr;
    // With NOMUTEX SQLite does no locking for this connection, hence the rule of one thread at a
    // time.
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    // Owned before rc is looked at, because SQLite can return a handle even when opening fails,
    // and that handle has to be closed too.
    file->db_.reset(db);
    if (rc != SQLITE_OK) {
        result.error = db ? sqlite3_errmsg(db) : "cannot open";
        return result;
    }
    // The file comes from outside: no schema-defined functions or triggers get to run.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);

    sqlite3_stmt* raw = nullptr;
    // Opening does not read the file's contents, so a file that is no database is usually found
    // out here.
    if (sqlite3_prepare_v2(db, "SELECT name, value FROM metadata", -1, &raw, nullptr) != SQLITE_OK) {
        result.error = sqlite3_errmsg(db);
        return result;
    }
    std::unique_ptr<sqlite3_stmt, Finalize> metadata(raw);
    TileSetInfo& info = file->info_;
    std::optional<int> minZoom, maxZoom;
    int rows = 0;
    // At the row limit the loop ends with rc still SQLITE_ROW, which is why the test below accepts
    // that as well as SQLITE_DONE. If a name comes twice, the later row wins.
    while ((rc = sqlite3_step(metadata.get())) == SQLITE_ROW && rows++ < kMaxMetadataRows) {
        std::string name = columnText(metadata.get(), 0), value = columnText(metadata.get(), 1);
        if (name == "name") info.name = value;
        if (name == "format") info.format = value;
        if (name == "attribution") info.attribution = plainAttribution(value);
        if (name == "minzoom") minZoom = zoomValue(value);
        if (name == "maxzoom") maxZoom = zoomValue(value);
        if (name == "bounds") info.bounds = boundsValue(value);
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        result.error = sqlite3_errmsg(db);
        return result;
    }
    if (info.format == "jpeg") info.format = "jpg";
    if (!info.format.empty() && info.format != "png" && info.format != "jpg") {
        result.error = "tiles in format '" + info.format + "', not png or jpg";
        return result;
    }

    raw = nullptr;
    // Prepared now so that a missing table or column refuses the file here and not at the first
    // tile.
    if (sqlite3_prepare_v2(db,
                           "SELECT tile_data FROM tiles WHERE zoom_level = ?1 AND tile_column = ?2 AND tile_row = ?3",
                           -1, &raw, nullptr) != SQLITE_OK) {
        result.error = sqlite3_errmsg(db);
        return result;
    }
    file->tileQuery_.reset(raw);

    if (!minZoom || !maxZoom || *minZoom > *maxZoom) {
        // Files may leave the range out; then the tiles themselves tell.
        raw = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT MIN(zoom_level), MAX(zoom_level) FROM tiles", -1, &raw, nullptr) !=
            SQLITE_OK) {
            result.error = sqlite3_errmsg(db);
            return result;
        }
        std::unique_ptr<sqlite3_stmt, Finalize> range(raw);
        rc = sqlite3_step(range.get());
        // MIN over an empty table still returns one row, holding NULL, so the column's type tells
        // whether there are tiles.
        if (rc != SQLITE_ROW || sqlite3_column_type(range.get(), 0) != SQLITE_INTEGER) {
            result.error = rc == SQLITE_ROW || rc == SQLITE_DONE ? "holds no tiles" : sqlite3_errmsg(db);
            return result;
        }
        minZoom = std::clamp(sqlite3_column_int(range.get(), 0), 0, kMaxZoom);
        // Clamping from minZoom up keeps the range in order: tiles at levels 26 to 28 give 24 and
        // 24.
        maxZoom = std::clamp(sqlite3_column_int(range.get(), 1), *minZoom, kMaxZoom);
    }
    info.minZoom = *minZoom;
    info.maxZoom = *maxZoom;
    result.file = std::move(file);
    return result;
}

MBTilesFile::Read MBTilesFile::read(TileKey key) {
    Read result;
    // An invalid key is reported as Absent, the default status, without touching the database.
    if (!key.valid()) return result;
    sqlite3_stmt* q = tileQuery_.get();
    // SQLite refuses to bind to a statement that is in the middle of a run.
    sqlite3_reset(q);
    sqlite3_bind_int(q, 1, key.z);
    sqlite3_bind_int(q, 2, key.x);
    // Stored rows count from the south and XYZ rows from the north: at zoom 2, row 0 is stored as
    // 3.
    sqlite3_bind_int(q, 3, key.tmsRow());
    int rc = sqlite3_step(q);
    if (rc == SQLITE_ROW) {
        const void* blob = sqlite3_column_blob(q, 0);
        int size = sqlite3_column_bytes(q, 0);
        if (size > 0 && static_cast<std::size_t>(size) <= kMaxTileBytes) {
            auto* bytes = static_cast<const std::uint8_t*>(blob);
            // Copied because the blob belongs to the statement and is gone after the reset below.
            result.bytes.assign(bytes, bytes + size);
            result.status = ReadStatus::Found;
        } else {
            // An empty or NULL blob counts as a missing tile, one over the limit as a failure.
            result.status = size == 0 ? ReadStatus::Absent : ReadStatus::Failed;
        }
    } else if (rc != SQLITE_DONE) {
        result.status = ReadStatus::Failed;
    }
    // Ends the query at once, so no read lock stays on the file between tiles.
    sqlite3_reset(q);
    return result;
}

// Works in one pass and does not look at its own output again: "&amp;lt;" becomes "&lt;", not "<".
std::string plainAttribution(std::string_view html) {
    static constexpr std::pair<std::string_view, std::string_view> entities[] = {
        {"&copy;", "\u00a9"}, {"&amp;", "&"}, {"&lt;", "<"},   {"&gt;", ">"},
        {"&quot;", "\""},     {"&#39;", "'"}, {"&nbsp;", " "},
    };
    std::string out;
    for (std::size_t i = 0; i < html.size();) {
        char c = html[i];
        if (c == '<') {
            std::size_t close = html.find('>', i);
            // A '<' that is never closed drops the rest of the text.
            if (close == std::string_view::npos) break;
            i = close + 1;
            continue;
        }
        if (c == '&') {
            bool replaced = false;
            for (auto [entity, text] : entities) {
                if (html.substr(i, entity.size()) == entity) {
                    out += text;
                    i += entity.size();
                    replaced = true;
                    break;
                }
            }
            // An '&' that starts no known entity falls through and is copied as it is.
            if (replaced) continue;
        }
        out += (c == '\n' || c == '\r' || c == '\t') ? ' ' : c;
        ++i;
    }
    return out;
}

}  // namespace zv
