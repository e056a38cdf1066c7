/*
 * Finds out which parts of a picture are clear, partly clear or opaque, so that drawing can skip
 * the first and copy the last. One pass over the pixels classifies tiles by alpha and gathers them
 * in two cairo regions, which merge neighbouring tiles into fewer boxes. The regions become box
 * lists only where the pixels saved outweigh the work per box. An empty list therefore means that
 * no shortcut is offered, not that no such pixels exist, and Image::draw then falls back to a
 * wider area.
 */
#include "platform/graphics/ImageCoverage.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace zv {
namespace {

struct RegionRelease {
    void operator()(cairo_region_t* r) const { cairo_region_destroy(r); }
};
using Region = std::unique_ptr<cairo_region_t, RegionRelease>;

std::vector<cairo_rectangle_int_t> boxesOf(cairo_region_t* region) {
    std::vector<cairo_rectangle_int_t> boxes(cairo_region_num_rectangles(region));
    for (size_t k = 0; k < boxes.size(); ++k) cairo_region_get_rectangle(region, int(k), &boxes[k]);
    return boxes;
}

// More boxes than this cost more in per-box work than the pixels they spare.
constexpr size_t kMaxBoxes = 48;
constexpr long long kWorthSparing = 16 * 1024;  // pixels

}  // namespace

ImageCoverage coverageOf(cairo_surface_t* surface) {
    ImageCoverage c;
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return c;
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    if (w <= 0 || h <= 0) return c;
    cairo_format_t format = cairo_image_surface_get_format(surface);
    if (format == CAIRO_FORMAT_RGB24) {
        c.opaque.push_back({0, 0, w, h});
        return c;
    }
    if (format != CAIRO_FORMAT_ARGB32) return c;
    // Pending cairo drawing must reach memory before the pixels are read directly.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const int t = ImageCoverage::kTile;
    int columns = (w + t - 1) / t;
    Region visible(cairo_region_create()), opaque(cairo_region_create());
    std::vector<char> any(columns), all(columns);
    long long visibleArea = 0, opaqueArea = 0;
    for (int ty = 0; ty < h; ty += t) {
        std::fill(any.begin(), any.end(), 0);
        std::fill(all.begin(), all.end(), 1);
        int rows = std::min(t, h - ty);
        for (int y = ty; y < ty + rows; ++y) {
            auto* row = reinterpret_cast<const std::uint32_t*>(data + size_t(y) * stride);
            for (int col = 0; col < columns; ++col) {
                // Whole pixels are combined, but only the top byte, the alpha, is looked at:
                // alphas 0x00 and 0x80 give OR 0x80 (something shows) and AND 0x00 (not opaque).
                std::uint32_t orAlpha = 0, andAlpha = 0xFF000000u;
                for (int x = col * t, end = std::min(w, x + t); x < end; ++x) {
                    orAlpha |= row[x];
                    andAlpha &= row[x];
                }
                any[col] |= (orAlpha >> 24) != 0;
                all[col] &= (andAlpha >> 24) == 0xFF;
            }
        }
        for (int col = 0; col < columns; ++col) {
            // Tiles at the right and bottom edges are cut to the picture, so the areas count real
            // pixels only.
            cairo_rectangle_int_t tile{col * t, ty, std::min(t, w - col * t), rows};
            if (any[col]) {
                cairo_region_union_rectangle(visible.get(), &tile);
                visibleArea += (long long)tile.width * tile.height;
            }
            if (all[col]) {
                cairo_region_union_rectangle(opaque.get(), &tile);
                opaqueArea += (long long)tile.width * tile.height;
            }
        }
    }
    c.blank = visibleArea == 0;
    // Drawing box by box costs more than skipping a few transparent pixels (cheap to composite): only
    // a large transparent share is worth it.
    long long spared = (long long)w * h - visibleArea;
    // At 400 × 400, 160000 pixels, at least 40000 must be clear; at 200 × 200 a quarter is 10000,
    // so the floor of 16384 decides.
    if (!c.blank && spared * 4 >= (long long)w * h && spared >= kWorthSparing &&
        cairo_region_num_rectangles(visible.get()) <= int(kMaxBoxes))
        c.visible = boxesOf(visible.get());
    if (cairo_region_num_rectangles(opaque.get()) <= int(kMaxBoxes)) c.opaque = boxesOf(opaque.get());
    // Opaque tiles are copied at a fraction of the cost of blending them, when there are enough.
    if (!c.opaque.empty() && opaqueArea * 4 >= (long long)w * h && opaqueArea >= kWorthSparing) {
        // Opaque tiles are also visible ones, so the copied and blended boxes never overlap and
        // together cover all that shows. Both lists are set together, as draw takes a filled
        // `copy` to mean that `blend` holds the rest.
        Region mixed(cairo_region_copy(visible.get()));
        cairo_region_subtract(mixed.get(), opaque.get());
        if (cairo_region_num_rectangles(mixed.get()) <= int(kMaxBoxes)) {
            c.copy = c.opaque;
            c.blend = boxesOf(mixed.get());
        }
    }
    return c;
}

}  // namespace zv
