#include "platform/map/TileDecoder.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <vector>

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

// The reduction by a whole factor that still leaves the longer side at least kKeptTilePixels.
int wholeFactor(Dimensions d) { return int(std::max(1L, std::max(d.width, d.height) / kKeptTilePixels)); }

// Each `factor` x `factor` block of pixels averaged into one (premultiplied channels average as they
// are); a partial block at the right or bottom edge averages what it holds. A straight pass over the
// rows: 1.7 ms for a 1024-pixel tile, where a smooth reduction took 5.8 ms (its PNG decoding: 15 ms).
CairoSurface reducedBy(const CairoSurface& tile, int factor) {
    if (!tile || factor <= 1) return tile;
    cairo_surface_t* s = tile.get();
    cairo_surface_flush(s);
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    int ow = (w + factor - 1) / factor, oh = (h + factor - 1) / factor;
    CairoSurface out = CairoSurface::image(cairo_image_surface_get_format(s), ow, oh);
    if (!out) return {};
    const std::uint8_t* in = cairo_image_surface_get_data(s);
    std::uint8_t* to = cairo_image_surface_get_data(out.get());
    int inStride = cairo_image_surface_get_stride(s), outStride = cairo_image_surface_get_stride(out.get());
    std::vector<std::uint32_t> sums(std::size_t(ow) * 4);
    for (int oy = 0; oy < oh; ++oy) {
        std::fill(sums.begin(), sums.end(), 0);
        int rows = std::min(factor, h - oy * factor);
        for (int r = 0; r < rows; ++r) {
            const std::uint8_t* p = in + std::size_t(oy * factor + r) * inStride;
            for (int ox = 0, x = 0; ox < ow; ++ox) {
                std::uint32_t* sum = &sums[std::size_t(ox) * 4];
                for (int end = std::min(w, x + factor); x < end; ++x, p += 4) {
                    sum[0] += p[0];
                    sum[1] += p[1];
                    sum[2] += p[2];
                    sum[3] += p[3];
                }
            }
        }
        std::uint8_t* q = to + std::size_t(oy) * outStride;
        for (int ox = 0; ox < ow; ++ox) {
            std::uint32_t count = std::uint32_t(std::min(factor, w - ox * factor) * rows);
            for (int c = 0; c < 4; ++c) q[ox * 4 + c] = std::uint8_t((sums[std::size_t(ox) * 4 + c] + count / 2) / count);
        }
    }
    cairo_surface_mark_dirty(out.get());
    return out;
}

// A JPEG decoded already reduced inside its DCT (TurboJPEG's eighths), to the smallest size that keeps
// the longer side at least kKeptTilePixels: a 1024-pixel tile costs about what a 256-pixel one does.
CairoSurface jpegAtLeastKept(std::span<const std::uint8_t> bytes, Dimensions d) {
    if (wholeFactor(d) == 1) return decodeJpeg(bytes);
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    int width = int(d.width), height = int(d.height);
    for (int i = 0; factors && i < count; ++i) {
        int w = TJSCALED(int(d.width), factors[i]), h = TJSCALED(int(d.height), factors[i]);
        if (std::max(w, h) >= kKeptTilePixels && std::max(w, h) < std::max(width, height)) {
            width = w;
            height = h;
        }
    }
    tjhandle tj = tjInitDecompress();
    if (!tj) return {};
    CairoSurface surface = CairoSurface::image(CAIRO_FORMAT_RGB24, width, height);
    bool ok = bool(surface);
    if (ok) {
        cairo_surface_flush(surface.get());
        // Asked for this size, TurboJPEG picks exactly the scaling factor that gives it.
        ok = tjDecompress2(tj, const_cast<unsigned char*>(bytes.data()), bytes.size(),
                           cairo_image_surface_get_data(surface.get()), width, cairo_image_surface_get_stride(surface.get()),
                           height, TJPF_BGRX, TJFLAG_LIMITSCANS) == 0;
        cairo_surface_mark_dirty(surface.get());
    }
    tjDestroy(tj);
    return ok ? surface : CairoSurface();
}

}  // namespace

CairoSurface decodeTile(std::span<const std::uint8_t> bytes) {
    Dimensions png = pngDimensions(bytes);
    if (png.width) return acceptable(png) ? kept(reducedBy(decodePng(bytes), wholeFactor(png))) : CairoSurface();
    Dimensions jpeg = jpegDimensions(bytes);
    if (acceptable(jpeg)) return kept(jpegAtLeastKept(bytes, jpeg));
    return {};
}

}  // namespace zv
