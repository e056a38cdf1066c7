/*
 * Reads the orientation tag from an EXIF block and rearranges a surface's pixels to match it. The
 * value from exifOrientation is what turnUpright takes, and both treat anything outside 1 to 8 as
 * upright.
 */
#include "platform/graphics/Orientation.h"

#include <libexif/exif-data.h>

#include <memory>

namespace zv {

Orientation exifOrientation(std::span<const std::uint8_t> exif) {
    if (exif.empty()) return kUpright;
    std::unique_ptr<ExifData, decltype(&exif_data_unref)> data(
        exif_data_new_from_data(exif.data(), static_cast<unsigned>(exif.size())), exif_data_unref);
    if (!data) return kUpright;
    ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    // The entry's type and size are checked before two bytes are read from it, as the block comes
    // from the file and may be malformed.
    if (!entry || entry->format != EXIF_FORMAT_SHORT || entry->components < 1 || !entry->data || entry->size < 2)
        return kUpright;
    // EXIF blocks come in either byte order, so the block's own is used.
    int value = exif_get_short(entry->data, exif_data_get_byte_order(data.get()));
    return value >= 1 && value <= 8 ? value : kUpright;
}

CairoSurface turnUpright(CairoSurface stored, Orientation o) {
    if (!stored || o <= kUpright || o > 8) return stored;
    cairo_surface_t* in = stored.get();
    cairo_surface_flush(in);
    const int w = cairo_image_surface_get_width(in), h = cairo_image_surface_get_height(in);
    const bool swap = swapsSides(o);
    CairoSurface out = CairoSurface::image(cairo_image_surface_get_format(in), swap ? h : w, swap ? w : h);
    if (!out) return out;
    const auto* src = cairo_image_surface_get_data(in);
    const size_t srcStride = size_t(cairo_image_surface_get_stride(in));
    auto* dst = cairo_image_surface_get_data(out.get());
    const size_t dstStride = size_t(cairo_image_surface_get_stride(out.get()));
    const int outW = swap ? h : w, outH = swap ? w : h;
    // Reads whole 32-bit pixels, so the surface's format must have four bytes a pixel.
    auto at = [&](int x, int y) { return reinterpret_cast<const std::uint32_t*>(src + size_t(y) * srcStride)[x]; };
    for (int dy = 0; dy < outH; ++dy) {
        auto* row = reinterpret_cast<std::uint32_t*>(dst + size_t(dy) * dstStride);
        for (int dx = 0; dx < outW; ++dx) {
            int sx = dx, sy = dy;
            // Maps each output pixel back to its stored one. For 6, a stored 3 x 2 picture becomes
            // 2 x 3, and output (0, 0) reads stored (0, 1): the bottom left corner moves to the
            // top left.
            switch (o) {
                case 2: sx = w - 1 - dx; break;
                case 3: sx = w - 1 - dx, sy = h - 1 - dy; break;
                case 4: sy = h - 1 - dy; break;
                case 5: sx = dy, sy = dx; break;
                case 6: sx = dy, sy = h - 1 - dx; break;
                case 7: sx = w - 1 - dy, sy = h - 1 - dx; break;
                case 8: sx = w - 1 - dy, sy = dx; break;
            }
            row[dx] = at(sx, sy);
        }
    }
    // Cairo must be told of pixels written behind its back.
    cairo_surface_mark_dirty(out.get());
    return out;
}

}  // namespace zv
