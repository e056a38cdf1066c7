#pragma once
// Which parts of a picture show at all and which hide what lies under them, in tiles of its pixels:
// drawing can skip wholly transparent tiles, and the compositor need not draw what opaque tiles cover.
#include <cairo.h>

#include <vector>

namespace zv {

struct ImageCoverage {
    static constexpr int kTile = 32;  // pixels a side
    // Boxes of tiles with any pixel that is not fully transparent; empty unless they spare a large
    // part of the picture (drawing it whole then costs no more).
    std::vector<cairo_rectangle_int_t> visible;
    // Boxes of tiles whose every pixel is opaque; the whole picture for an RGB24 one.
    std::vector<cairo_rectangle_int_t> opaque;
    // When an ARGB32 picture has many opaque tiles: those to copy, and the other visible ones to blend.
    std::vector<cairo_rectangle_int_t> copy, blend;
    bool blank = false;  // every pixel is fully transparent
};

ImageCoverage coverageOf(cairo_surface_t* surface);

}  // namespace zv
