#pragma once
// A raster tile set in an MBTiles file: an SQLite database with a `metadata` table (name,
// value) and a `tiles` table (zoom_level, tile_column, tile_row, tile_data), rows counted
// from the south (TMS). Opened read-only; used from one thread at a time.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/map/Mercator.h"
#include "platform/map/TileKey.h"

struct sqlite3;
struct sqlite3_stmt;

namespace zv {

// West, south, east and north edges in degrees.
struct GeoBounds {
    double west = -180, south = -kMaxLatitude, east = 180, north = kMaxLatitude;
};

struct TileSetInfo {
    std::string name;
    std::string format;       // "png", "jpg" or empty when the file does not say
    std::string attribution;  // plain text (markup removed)
    int minZoom = 0, maxZoom = 0;
    std::optional<GeoBounds> bounds;
};

class MBTilesFile {
public:
    struct Opened {
        std::unique_ptr<MBTilesFile> file;
        std::string error;  // why the file was refused, when `file` is empty
    };
    // Refuses files that are not SQLite databases, lack either table or a column of them,
    // hold a format other than png or jpg, or say nothing of their zoom range and hold no tiles.
    static Opened open(const std::filesystem::path& path);
    ~MBTilesFile();
    MBTilesFile(const MBTilesFile&) = delete;
    MBTilesFile& operator=(const MBTilesFile&) = delete;

    const TileSetInfo& info() const { return info_; }

    enum class ReadStatus { Found, Absent, Failed };
    struct Read {
        ReadStatus status = ReadStatus::Absent;
        std::vector<std::uint8_t> bytes;
    };
    // The stored bytes of a tile (XYZ numbering). Tiles larger than kMaxTileBytes are Failed.
    Read read(TileKey key);

    static constexpr std::size_t kMaxTileBytes = 4 << 20;

private:
    MBTilesFile() = default;

    struct Close {
        void operator()(sqlite3* db) const;
    };
    struct Finalize {
        void operator()(sqlite3_stmt* statement) const;
    };
    std::unique_ptr<sqlite3, Close> db_;
    std::unique_ptr<sqlite3_stmt, Finalize> tileQuery_;
    TileSetInfo info_;
};

// Markup and the common character entities of an attribution, turned into plain text.
std::string plainAttribution(std::string_view html);

}  // namespace zv
