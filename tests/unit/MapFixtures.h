#pragma once
// Small MBTiles files for map tests: solid-colour tiles at chosen places, written with SQLite.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/map/TileKey.h"

namespace zvtest {

// PNG (or JPEG) bytes of a 256-pixel tile of one colour, 0xRRGGBB.
std::vector<std::uint8_t> solidTile(std::uint32_t rgb, bool jpeg = false, int size = 256);

struct TileSetFixture {
    std::map<std::string, std::string> metadata = {{"name", "test"}, {"format", "png"}};
    // By XYZ key; the file stores them in TMS rows, as MBTiles does.
    std::map<zv::TileKey, std::vector<std::uint8_t>> tiles;
    void write(const std::filesystem::path& file) const;
};

// Every tile of zoom levels `from` to `to` over the whole world, each level its own colour.
TileSetFixture levelsFixture(int from, int to, const std::vector<std::uint32_t>& colours);

}  // namespace zvtest
