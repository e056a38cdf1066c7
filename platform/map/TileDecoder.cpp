#include "platform/map/TileDecoder.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cmath>

#include "platform/graphics/ImageDecoder.h"

namespace zv {
namespace {

struct Dimensions {
    long width = 0, height = 0;
};

std::uint32_t bigEndian32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// The signature, then the IHDR chunk: length, "IHDR", width, height.
Dimensions pngDimensions(std::span<const std::uint8_t> b) {
    static constexpr std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (b.size() < 24 || !std::equal(signature, signature + 8, b.begin())) return {};
    if (b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R') return {};
    return {static_cast<long>(bigEndian32(&b[16])), static_cast<long>(bigEndian32(&b[20]))};
}

Dimensions jpegDimensions(std::span<const std::uint8_t> b) {
    if (b.size() < 3 || b[0] != 0xFF || b[1] != 0xD8 || b[2] != 0xFF) return {};
    tjhandle tj = tjInitDecompress();
    if (!tj) return {};
    int width = 0, height = 0, subsamp = 0, colorspace = 0;
    Dimensions d;
    if (tjDecompressHeader3(tj, const_cast<unsigned char*>(b.data()), b.size(), &width, &height, &subsamp,
                            &colorspace) == 0)
        d = {width, height};
    tjDestroy(tj);
    return d;
}

bool acceptable(Dimensions d) {
    return d.width > 0 && d.height > 0 && d.width <= kMaxTilePixels && d.height <= kMaxTilePixels;
}

// A tile larger than is ever drawn, reduced (smoothly) to kKeptTilePixels on its longer side.
CairoSurface kept(CairoSurface tile) {
    if (!tile) return tile;
    int w = cairo_image_surface_get_width(tile.get()), h = cairo_image_surface_get_height(tile.get());
    if (w <= kKeptTilePixels && h <= kKeptTilePixels) return tile;
    double scale = double(kKeptTilePixels) / std::max(w, h);
    int kw = std::max(1, int(std::lround(w * scale))), kh = std::max(1, int(std::lround(h * scale)));
    CairoSurface out = CairoSurface::image(cairo_image_surface_get_format(tile.get()), kw, kh);
    if (!out) return {};
    CairoContext cr = makeContext(out);
    cairo_scale(cr.get(), double(kw) / w, double(kh) / h);
    cairo_set_source_surface(cr.get(), tile.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr.get()), CAIRO_EXTEND_PAD);
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr.get());
    cairo_surface_flush(out.get());
    return out;
}

}  // namespace

CairoSurface decodeTile(std::span<const std::uint8_t> bytes) {
    Dimensions png = pngDimensions(bytes);
    if (png.width) return acceptable(png) ? kept(decodePng(bytes)) : CairoSurface();
    if (acceptable(jpegDimensions(bytes))) return kept(decodeJpeg(bytes));
    return {};
}

}  // namespace zv
