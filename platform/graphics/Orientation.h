#pragma once
// How a photograph's stored pixels are turned to stand upright: the eight EXIF orientations. Cameras
// store the sensor's rows as they came and say in the EXIF block how to turn them; a picture made
// upright from them needs no EXIF reader to be shown the right way up.
#include <cstdint>
#include <span>

#include "platform/graphics/CairoHandles.h"

namespace zv {

// The EXIF values: 1 as stored, 2 mirrored left-right, 3 turned half round, 4 mirrored top-bottom,
// 5 mirrored along the main diagonal, 6 to be turned a quarter clockwise, 7 mirrored along the other
// diagonal, 8 to be turned a quarter anticlockwise.
using Orientation = int;
inline constexpr Orientation kUpright = 1;

// Whether the upright picture is the stored one with its sides swapped (5 to 8).
inline bool swapsSides(Orientation o) { return o >= 5 && o <= 8; }

// The orientation in an EXIF block (an APP1 segment's payload, starting "Exif\0\0"), read with libexif;
// kUpright when the block or its tag is missing or out of range.
Orientation exifOrientation(std::span<const std::uint8_t> exif);

// The stored pixels turned upright: a new surface of the same format (sides swapped for 5 to 8), or the
// same surface for kUpright and for values out of range; empty when no surface could be made.
CairoSurface turnUpright(CairoSurface stored, Orientation orientation);

}  // namespace zv
