#pragma once
// Tile bytes (PNG or JPEG, by signature) to pixels. Runs on the tile worker.
#include <cstdint>
#include <span>

#include "platform/graphics/CairoHandles.h"

namespace zv {

// Tiles are at most this many pixels a side; a larger picture is refused before decoding,
// so a hostile file cannot make the worker allocate for a huge image.
constexpr int kMaxTilePixels = 1024;

// The most pixels a side a decoded tile keeps. The map draws a tile between 181 and 362 device
// pixels wide at any zoom and scale (it takes the level whose tiles come nearest 256), so a larger
// tile is reduced to this once, when it is decoded: a set of 1024-pixel tiles then costs the cache
// and each frame what a set of standard ones does (its tiles kept 16 times over, none decoded again
// while it pans, none scaled down by a quarter each frame). A JPEG is decoded at the reduced size
// directly; a PNG decoded whole and averaged in blocks.
constexpr int kKeptTilePixels = 256;

// An image surface, at most kKeptTilePixels a side, or an empty one for bytes that are no readable tile.
CairoSurface decodeTile(std::span<const std::uint8_t> bytes);

}  // namespace zv
