/*
 * Draws one-colour tiles in memory and stores them with their metadata as an MBTiles database.
 * levelsFixture() fills a TileSetFixture with whole zoom levels; nothing reaches the disk until
 * write() is called.
 */
#include "MapFixtures.h"

#include <cairo.h>
#include <sqlite3.h>

#include <stdexcept>

#include "platform/graphics/ImageDecoder.h"
#include "platform/graphics/ImageEncoder.h"

namespace zvtest {
namespace {
// Cairo hands over a PNG in several pieces, so each is added to the end of the vector passed as
// closure.
cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}
}  // namespace

std::vector<std::uint8_t> solidTile(std::uint32_t rgb, bool jpeg, int size) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size, size);
    cairo_t* cr = cairo_create(s);
    // Each byte becomes a share of 1: 0xFF8000 gives 1.0, about 0.502 and 0.
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    std::vector<std::uint8_t> out;
    if (jpeg)
        out = zv::encodeJpeg(s, 0.95);
    else
        cairo_surface_write_to_png_stream(s, append, &out);
    cairo_surface_destroy(s);
    return out;
}

void TileSetFixture::write(const std::filesystem::path& file) const {
    // In a file left from before, CREATE TABLE would fail and the new rows would join the old
    // ones.
    std::filesystem::remove(file);
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot write " + file.string());
    // One transaction spans all the inserts; without BEGIN each would be committed on its own.
    sqlite3_exec(db,
                 "CREATE TABLE metadata (name TEXT, value TEXT);"
                 "CREATE TABLE tiles (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER, tile_data BLOB);"
                 "BEGIN;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* m = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO metadata VALUES (?, ?)", -1, &m, nullptr);
    for (const auto& [name, value] : metadata) {
        sqlite3_bind_text(m, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(m, 2, value.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(m);
        // A statement must be reset before it can be bound and stepped again.
        sqlite3_reset(m);
    }
    sqlite3_finalize(m);
    sqlite3_stmt* t = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO tiles VALUES (?, ?, ?, ?)", -1, &t, nullptr);
    for (const auto& [key, bytes] : tiles) {
        sqlite3_bind_int(t, 1, key.z);
        sqlite3_bind_int(t, 2, key.x);
        // TMS counts rows from the bottom: at zoom 1 the top row, y 0, is stored as row 1.
        sqlite3_bind_int(t, 3, key.tmsRow());
        sqlite3_bind_blob(t, 4, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        sqlite3_step(t);
        sqlite3_reset(t);
    }
    sqlite3_finalize(t);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

TileSetFixture levelsFixture(int from, int to, const std::vector<std::uint32_t>& colours) {
    TileSetFixture f;
    f.metadata["minzoom"] = std::to_string(from);
    f.metadata["maxzoom"] = std::to_string(to);
    for (int z = from; z <= to; ++z) {
        // at() throws when there are fewer colours than levels.
        auto bytes = solidTile(colours.at(static_cast<std::size_t>(z - from)));
        // Level z has 2^z tiles a side, so levels 0 to 2 make 1 + 4 + 16 = 21 tiles.
        for (int x = 0; x < (1 << z); ++x)
            for (int y = 0; y < (1 << z); ++y) f.tiles[{z, x, y}] = bytes;
    }
    return f;
}

}  // namespace zvtest
