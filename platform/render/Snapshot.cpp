/*
 * Looks for one pixel that is not fully opaque, and hands back the surface it was given as soon as
 * a row's scan turns one up. Only a scan that reaches the last row pays for the copy, so a
 * see-through picture usually costs a few rows of reading.
 */
#include "platform/render/Snapshot.h"

#include <cstdint>

namespace zv {

CairoSurface withoutAlphaIfOpaque(CairoSurface surface) {
    if (!surface || cairo_image_surface_get_format(surface.get()) != CAIRO_FORMAT_ARGB32) return surface;
    cairo_surface_flush(surface.get());
    int w = cairo_image_surface_get_width(surface.get()), h = cairo_image_surface_get_height(surface.get());
    int stride = cairo_image_surface_get_stride(surface.get());
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<const std::uint32_t*>(data + size_t(y) * stride);
        // Eight pixels a step: their alpha bytes all 0xFF or not.
        std::uint32_t all = 0xFF000000u;
        int x = 0;
        for (; x + 8 <= w; x += 8) {
            // The AND keeps a top byte of 0xFF only while no alpha lacks a bit: 0xFF and 0xFE
            // leave 0xFE.
            all &= row[x] & row[x + 1] & row[x + 2] & row[x + 3] & row[x + 4] & row[x + 5] & row[x + 6] & row[x + 7];
            if ((all >> 24) != 0xFF) return surface;
        }
        // The pixels left over when the width is no multiple of eight: of 19, the last 3.
        for (; x < w; ++x) all &= row[x];
        if ((all >> 24) != 0xFF) return surface;
    }
    CairoSurface opaque = CairoSurface::image(CAIRO_FORMAT_RGB24, w, h);
    // Without memory for the copy the original still draws the same.
    if (!opaque) return surface;
    CairoContext cr = makeContext(opaque);
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr.get(), surface.get(), 0, 0);
    cairo_paint(cr.get());
    return opaque;
}

}  // namespace zv
