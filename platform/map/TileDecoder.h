#pragma once
// Tile bytes (PNG or JPEG, by signature) to pixels. Runs on the tile worker.
#include <cstdint>
#include <span>

#include "platform/graphics/CairoHandles.h"

namespace zv {

// Tiles are at most this many pixels a side; a larger picture is refused before decoding,
// so a hostile file cannot make the worker allocate for a huge image.
constexpr int kMaxTilePixels = 1024;

// An image surface, or an empty one for bytes that are no readable tile.
CairoSurface decodeTile(std::span<const std::uint8_t> bytes);

}  // namespace zv
