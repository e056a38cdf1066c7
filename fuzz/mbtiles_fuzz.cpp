// Tile sets from outside: arbitrary files opened as MBTiles, and arbitrary bytes decoded as tiles.
// The first byte chooses: odd, the rest is one tile's bytes; even, the rest is the whole file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <span>
#include <string>

#include "platform/map/MBTilesFile.h"
#include "platform/map/TileDecoder.h"

namespace {

void checkTile(std::span<const std::uint8_t> bytes) {
    zv::CairoSurface tile = zv::decodeTile(bytes);
    if (!tile) return;
    int w = cairo_image_surface_get_width(tile.get()), h = cairo_image_surface_get_height(tile.get());
    if (w <= 0 || h <= 0 || w > zv::kMaxTilePixels || h > zv::kMaxTilePixels) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::span<const std::uint8_t> rest(data + 1, size - 1);
    if (data[0] & 1) {
        checkTile(rest);
        return 0;
    }
    static const std::string path = "/tmp/mbtiles_fuzz_" + std::to_string(getpid()) + ".mbtiles";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(rest.data()), static_cast<std::streamsize>(rest.size()));
    auto opened = zv::MBTilesFile::open(path);
    if (!opened.file) {
        if (opened.error.empty()) __builtin_trap();  // a refusal always says why
        return 0;
    }
    const zv::TileSetInfo& info = opened.file->info();
    if (info.minZoom < 0 || info.maxZoom > 24 || info.minZoom > info.maxZoom) __builtin_trap();
    if (!info.format.empty() && info.format != "png" && info.format != "jpg") __builtin_trap();
    for (int z = info.minZoom; z <= std::min(info.maxZoom, info.minZoom + 2); ++z) {
        for (int x = 0; x < std::min(4, 1 << z); ++x) {
            for (int y = 0; y < std::min(4, 1 << z); ++y) {
                auto read = opened.file->read({z, x, y});
                if (read.bytes.size() > zv::MBTilesFile::kMaxTileBytes) __builtin_trap();
                if (read.status == zv::MBTilesFile::ReadStatus::Found) checkTile(read.bytes);
            }
        }
    }
    return 0;
}
