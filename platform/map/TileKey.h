#pragma once
// One tile of the square: zoom level, column from the west, row from the north (the XYZ
// scheme). MBTiles files number rows from the south (TMS); `tmsRow` converts.
#include <compare>
#include <cstddef>
#include <functional>

namespace zv {

struct TileKey {
    int z = 0, x = 0, y = 0;

    int tilesPerSide() const { return 1 << z; }
    bool valid() const { return z >= 0 && z < 31 && x >= 0 && y >= 0 && x < tilesPerSide() && y < tilesPerSide(); }
    int tmsRow() const { return tilesPerSide() - 1 - y; }
    TileKey parent() const { return {z - 1, x >> 1, y >> 1}; }
    // The ancestor `levels` up (levels >= 0).
    TileKey ancestor(int levels) const { return {z - levels, x >> levels, y >> levels}; }

    friend auto operator<=>(const TileKey&, const TileKey&) = default;
};

struct TileKeyHash {
    std::size_t operator()(const TileKey& k) const {
        return std::hash<long long>()((static_cast<long long>(k.z) << 58) ^ (static_cast<long long>(k.x) << 29) ^ k.y);
    }
};

}  // namespace zv
