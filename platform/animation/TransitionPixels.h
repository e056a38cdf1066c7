#pragma once
// Transition frames written straight into the target's pixels, row by row, for what cairo draws slowly:
// the cross-fade of two opaque looks (pixman takes about four copies' time a pixel; this, two), and
// the slanted strips of the curl and the scaled strips of the suck, which cairo composites one short
// row at a time at a fixed cost each. Only for opaque (RGB24) looks, which need no blending.
#include <cairo.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/animation/ColumnMap.h"
#include "platform/graphics/PixelAccess.h"

namespace zv {

// Writes `out` = `before` + (`after` - `before`) × weight / 256 for `count` pixels of 32 bits
// (B, G, R, X in memory), with an opaque alpha byte. `weight` is 0 to 256.
void crossFadeOpaque(const std::uint32_t* before, const std::uint32_t* after, std::uint32_t* out, int count,
                     unsigned weight);

// The pixels of an opaque (RGB24) look, read directly.
struct PixelLook {
    const unsigned char* data = nullptr;
    int stride = 0, width = 0, height = 0;
    const std::uint32_t* row(int y) const { return reinterpret_cast<const std::uint32_t*>(data + size_t(y) * stride); }
    // Nothing unless `surface` is an RGB24 image surface.
    static std::optional<PixelLook> of(cairo_surface_t* surface);
};

// Transition rows written through PixelAccess: each row operation writes the pixels [x0, x1) of row y
// of the rectangle that lie inside it and inside the clip, and leaves them opaque.
class PixelTarget {
public:
    static std::optional<PixelTarget> open(cairo_t* cr, int w, int h);

    int width() const { return pixels_.width(); }
    int height() const { return pixels_.height(); }

    // Source pixel (x + dx, y + dy) of `look` for each pixel (x, y); the caller keeps it in the look.
    void copyRow(int y, int x0, int x1, const PixelLook& look, int dx, int dy);
    // Source row srcY of `look` sampled at `columns` over [columns.x0(), columns.x1()).
    void mapRow(int y, const ColumnMap& columns, const PixelLook& look, int srcY);
    // The same, with the same pixels of `beside` in place over [from, x0) and [x1, to): a strip with
    // what lies on either side of it, one row in one go.
    void mapRowBeside(int y, const ColumnMap& columns, const PixelLook& look, int srcY, const PixelLook& beside,
                      int from, int to);
    // mapRowBeside() for rows y and y + 1, from source rows srcY and nextSrcY: the two rows share the
    // work of finding the columns.
    void mapTwoRowsBeside(int y, const ColumnMap& columns, const PixelLook& look, int srcY, int nextSrcY,
                          const PixelLook& beside, int from, int to);
    // An unpremultiplied colour at an alpha (0 to 1) over what is there, worked out once for many rows.
    struct Tint {
        std::uint32_t colour = 0;                    // opaque, for a whole-alpha tint
        std::uint32_t red = 0, green = 0, blue = 0;  // channel × alpha, of 255 × 256
        unsigned alpha = 0;                          // of 256
    };
    static Tint tint(double r, double g, double b, double alpha);
    void tintRow(int y, int x0, int x1, const Tint& tint);
    // copyRow() of the look at its place with the tint over it, in one pass: what the two leave.
    void copyTintRow(int y, int x0, int x1, const PixelLook& look, const Tint& tint);
    // A part [x0, x1) of a row: src[x] for each x (with the tint over it, if any, or each channel ×
    // keep[x] / 256, if keep is given), or without a source one opaque colour.
    struct Piece {
        int x0, x1;
        const std::uint32_t* src = nullptr;
        const Tint* tint = nullptr;
        std::uint32_t colour = 0;
        const std::uint16_t* keep = nullptr;
    };
    // Pieces of row y in order, apart from each other, as copyRow(), copyTintRow(), darkenRow() and
    // tintRow() at full alpha would write them one by one: a row of several parts in one go.
    void piecesRow(int y, const Piece* pieces, int n);
    // Source pixel (x, y) of `look` with each channel × keep[x - x0] / 256: black over it at alpha
    // 1 - keep / 256 (keep of 0 to 256).
    void darkenRow(int y, int x0, int x1, const PixelLook& look, const std::uint16_t* keep);
    // An opaque colour over the pixels [x0, x1) at alpha[x - x0] (of 256) each.
    void coverRow(int y, int x0, int x1, std::uint32_t colour, const std::uint16_t* alpha);
    void crossFadeRow(int y, int x0, int x1, const PixelLook& before, const PixelLook& after, unsigned weight);

    // Before cairo draws on the same target again, and after, before writing again.
    void handBack() { pixels_.handBack(); }
    void reclaim() { pixels_.reclaim(); }

private:
    explicit PixelTarget(PixelAccess pixels) : pixels_(std::move(pixels)) {}
    PixelAccess pixels_;
};

// Cross-fades two opaque (RGB24) looks of w × h pixels into the rectangle (0, 0, w, h) of cr's user
// space at `progress`, as painting `before` and then `after` at that alpha would; false (drawing
// nothing) where PixelTarget cannot open or a look is not RGB24.
bool crossFadeInto(cairo_t* cr, cairo_surface_t* before, cairo_surface_t* after, int w, int h, double progress);

}  // namespace zv
