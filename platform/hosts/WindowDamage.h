#pragma once
// What changed between a new frame and the pixels a window shows: both are compared in tiles, and
// the changed tiles come back as few rectangles (neighbours across joined, equal runs down joined).
// The compositor draws each frame whole, so comparing is how the window learns what to upload: it
// reads the two pictures once where nothing changed and stops at a tile's first difference where
// something did.
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace zv {

struct PixelPlane {
    const std::uint32_t* pixels = nullptr;
    int stride = 0;  // in pixels
};

// The tiles (of kDamageTile pixels square) of a `width` × `height` area where `frame` and `shown`
// differ in the bits of `mask`, as rectangles in the area's pixels; `out` is replaced.
constexpr int kDamageTile = 32;
void findDamage(PixelPlane frame, PixelPlane shown, int width, int height, std::uint32_t mask,
                std::vector<SDL_Rect>& out);

}  // namespace zv
