/*
 * Paints by walking the target's pixels and asking, through the inverted matrix, where each centre
 * falls in the picture. All checks come first, so a refusal leaves the target untouched for the
 * caller's own paint. After them, each row of each clip rectangle is narrowed to the span that can
 * meet the picture, then filled by a fast fixed-point run inside and a slower path, one pixel at a
 * time, at the edges. The context supplies only the target, clip and operator; its matrix and
 * source play no part.
 */
#include "platform/render/TurnedPaint.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace zv {
namespace {

// Both pixels' channels at 8-bit weights (of 256), two channels at a time in one word.
inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
    // The weights add up to 256, so a channel reaches at most 255 * 256 = 65280 and cannot carry
    // into its neighbour 16 bits up. Two channels of 255 give exactly 255 again, so opaque pixels
    // stay opaque.
    std::uint32_t rb = ((a & 0x00FF00FF) * (256 - w) + (b & 0x00FF00FF) * w) >> 8;
    std::uint32_t ag = (((a >> 8) & 0x00FF00FF) * (256 - w) + ((b >> 8) & 0x00FF00FF) * w) >> 8;
    return (rb & 0x00FF00FF) | ((ag & 0x00FF00FF) << 8);
}

// Every channel times w/256.
inline std::uint32_t scaled(std::uint32_t p, std::uint32_t w) {
    std::uint32_t rb = ((p & 0x00FF00FF) * w) >> 8;
    std::uint32_t ag = (((p >> 8) & 0x00FF00FF) * w) >> 8;
    return (rb & 0x00FF00FF) | ((ag & 0x00FF00FF) << 8);
}

// Premultiplied source over destination.
inline std::uint32_t over(std::uint32_t src, std::uint32_t dst) {
    std::uint32_t keep = 255 - (src >> 24);
    if (keep == 0) return src;
    // Divides by 255 with rounding, without a division: 200 * 127 = 25400, plus 128 is 25528, plus
    // its own high byte 99 is 25627, and the shift gives 100 (exactly 99.6).
    std::uint32_t rb = (dst & 0x00FF00FF) * keep + 0x00800080;
    rb = ((rb + ((rb >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
    std::uint32_t ag = ((dst >> 8) & 0x00FF00FF) * keep + 0x00800080;
    ag = ((ag + ((ag >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
    // Cannot overflow a channel while src is premultiplied: its channels are at most its alpha,
    // and what is kept of dst is at most 255 minus that alpha.
    return src + (rb | (ag << 8));
}

inline double clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

}  // namespace

bool paintTurned(cairo_t* cr, cairo_surface_t* picture, const cairo_matrix_t& pictureToDevice) {
    cairo_surface_t* target = cairo_get_group_target(cr);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_surface_get_type(picture) != CAIRO_SURFACE_TYPE_IMAGE)
        return false;
    cairo_format_t format = cairo_image_surface_get_format(target), source = cairo_image_surface_get_format(picture);
    // Only OVER is accepted, since that is the one blend the loops below carry out.
    if ((format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) ||
        (source != CAIRO_FORMAT_ARGB32 && source != CAIRO_FORMAT_RGB24) || cairo_get_operator(cr) != CAIRO_OPERATOR_OVER)
        return false;
    double ox = 0, oy = 0;
    cairo_surface_get_device_offset(target, &ox, &oy);
    if (ox != 0 || oy != 0) return false;
    cairo_matrix_t toPicture = pictureToDevice;
    if (cairo_matrix_invert(&toPicture) != CAIRO_STATUS_SUCCESS) return false;

    // The clip, as whole device rectangles.
    int tw = cairo_image_surface_get_width(target), th = cairo_image_surface_get_height(target);
    std::vector<cairo_rectangle_int_t> clip;
    {
        // Cairo reports the clip in user space, so the matrix is set to identity to get device
        // pixels, and restored for the caller. A clip that is not made of rectangles comes back as
        // an error status.
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
        cairo_restore(cr);
        bool whole = list->status == CAIRO_STATUS_SUCCESS;
        for (int k = 0; whole && k < list->num_rectangles; ++k) {
            const cairo_rectangle_t& r = list->rectangles[k];
            double x0 = std::max(0.0, r.x), y0 = std::max(0.0, r.y);
            double x1 = std::min<double>(tw, r.x + r.width), y1 = std::min<double>(th, r.y + r.height);
            if (x1 <= x0 || y1 <= y0) continue;
            // Tested after trimming to the target, so a fractional edge that lies outside it does
            // no harm.
            whole = x0 == std::floor(x0) && y0 == std::floor(y0) && x1 == std::floor(x1) && y1 == std::floor(y1);
            clip.push_back({int(x0), int(y0), int(x1 - x0), int(y1 - y0)});
        }
        cairo_rectangle_list_destroy(list);
        if (!whole) return false;
    }

    // Cairo must finish pending drawing before the pixels are touched directly; the mark_dirty at
    // the end tells it that they changed.
    cairo_surface_flush(target);
    cairo_surface_flush(picture);
    const int w = cairo_image_surface_get_width(picture), h = cairo_image_surface_get_height(picture);
    if (w <= 0 || h <= 0) return true;
    const unsigned char* src = cairo_image_surface_get_data(picture);
    // Counted in pixels, while the target's stride stays in bytes.
    const int srcStride = cairo_image_surface_get_stride(picture) / 4;
    // The top byte of an RGB24 pixel is undefined, so it is forced to 255 before mixing; for
    // ARGB32 the OR changes nothing.
    const std::uint32_t opaque = source == CAIRO_FORMAT_RGB24 ? 0xFF000000u : 0;
    unsigned char* dst = cairo_image_surface_get_data(target);
    const int dstStride = cairo_image_surface_get_stride(target);
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(src);

    const double du = toPicture.xx, dv = toPicture.yx;
    for (const auto& box : clip) {
        for (int y = box.y; y < box.y + box.height; ++y) {
            // Picture coordinates of the row's pixel centres: linear in x.
            double cy = y + 0.5;
            // Taken at device x = 0, not at the box's left edge, so that u0 + du * x holds for any
            // x.
            double u0 = toPicture.xx * 0.5 + toPicture.xy * cy + toPicture.x0;
            double v0 = toPicture.yx * 0.5 + toPicture.yy * cy + toPicture.y0;
            // Where the row crosses the picture, widened by half a pixel for the smoothed edges.
            double lo = box.x, hi = box.x + box.width;
            // Narrows lo (inclusive) and hi (exclusive) to the x where base + d * x lies from -0.5
            // to limit + 0.5. With base -5, d 0.5 and limit 20 the crossings are 9 and 51, so x
            // runs from 9 up to but not including 52.
            auto within = [&](double base, double d, double limit) {
                if (std::abs(d) < 1e-9) {  // along the row, this coordinate stays put
                    if (base <= -0.5 || base >= limit + 0.5) hi = lo;
                    return;
                }
                double t1 = (-0.5 - base) / d, t2 = (limit + 0.5 - base) / d;
                // A coordinate that falls along the row meets the far limit first.
                if (d < 0) std::swap(t1, t2);
                lo = std::max(lo, std::ceil(t1));
                hi = std::min(hi, std::floor(t2) + 1);
            };
            within(u0, du, w);
            within(v0, dv, h);
            if (!(hi > lo)) continue;
            auto* row = reinterpret_cast<std::uint32_t*>(dst + static_cast<size_t>(y) * dstStride);
            // The sample point (u - 0.5, v - 0.5) in 16.16 fixed point, stepped along the row.
            constexpr double kOne = 65536;
            const auto stepU = static_cast<std::int64_t>(std::llround(du * kOne));
            const auto stepV = static_cast<std::int64_t>(std::llround(dv * kOne));
            for (int x = int(lo); x < int(hi);) {
                double u = u0 + du * x, v = v0 + dv * x;
                auto fu = static_cast<std::int64_t>(std::floor((u - 0.5) * kOne));
                auto fv = static_cast<std::int64_t>(std::floor((v - 0.5) * kOne));
                // Inside, every pixel is covered whole and its four samples lie in the picture: a run
                // of those, re-anchored now and then so that the rounding of the steps never adds up.
                int run = 0;
                // Each step is off by at most half a unit of 1/65536, so 256 steps drift by no
                // more than 1/512 of a picture pixel.
                const int most = std::min(int(hi) - x, 256);
                while (run < most) {
                    std::int64_t iu = fu >> 16, iv = fv >> 16;
                    // The right and lower neighbours are read too, hence w - 1 and h - 1. A
                    // picture one pixel wide or high goes wholly through the edge path.
                    if (iu < 0 || iv < 0 || iu >= w - 1 || iv >= h - 1) break;
                    // The top eight bits of the fraction: 0.75 is 0xC000, which gives a weight of
                    // 192.
                    auto wx = static_cast<std::uint32_t>((fu >> 8) & 0xFF), wy = static_cast<std::uint32_t>((fv >> 8) & 0xFF);
                    const std::uint32_t* p0 = pixels + static_cast<size_t>(iv) * srcStride + iu;
                    const std::uint32_t* p1 = p0 + srcStride;
                    std::uint32_t p = mix(mix(p0[0] | opaque, p0[1] | opaque, wx), mix(p1[0] | opaque, p1[1] | opaque, wx), wy);
                    row[x + run] = (p >> 24) == 255 ? p : over(p, row[x + run]);
                    fu += stepU;
                    fv += stepV;
                    ++run;
                }
                // Starts over from a freshly computed u and v; a run of zero falls through to the
                // edge path, which moves on one pixel, so the loop always advances.
                if (run > 0) {
                    x += run;
                    continue;
                }
                // At the edges: samples clamped to the picture, the pixel's coverage weighed in.
                double c = clamp01(u + 0.5) * clamp01(w + 0.5 - u) * clamp01(v + 0.5) * clamp01(h + 0.5 - v);
                // A centre right on the left edge (u = 0) is half covered and gives 128; coverage
                // under 1/512 rounds to 0 and is skipped.
                auto cover = static_cast<std::uint32_t>(c * 256 + 0.5);
                if (cover > 0) {
                    double sx = u - 0.5, sy = v - 0.5;
                    // Floor rather than a plain cast, which would round towards zero: -0.3 must
                    // give -1 and a weight of 179, not 0 and a negative weight.
                    int ix = static_cast<int>(std::floor(sx)), iy = static_cast<int>(std::floor(sy));
                    auto wx = static_cast<std::uint32_t>((sx - ix) * 256), wy = static_cast<std::uint32_t>((sy - iy) * 256);
                    int x0 = std::clamp(ix, 0, w - 1), x1 = std::clamp(ix + 1, 0, w - 1);
                    int y0 = std::clamp(iy, 0, h - 1), y1 = std::clamp(iy + 1, 0, h - 1);
                    const std::uint32_t* r0 = pixels + static_cast<size_t>(y0) * srcStride;
                    const std::uint32_t* r1 = pixels + static_cast<size_t>(y1) * srcStride;
                    std::uint32_t p =
                        mix(mix(r0[x0] | opaque, r0[x1] | opaque, wx), mix(r1[x0] | opaque, r1[x1] | opaque, wx), wy);
                    // Scales alpha along with the colours, which keeps the pixel premultiplied as
                    // over() needs.
                    if (cover < 256) p = scaled(p, cover);
                    row[x] = over(p, row[x]);
                }
                ++x;
            }
        }
    }
    cairo_surface_mark_dirty(target);
    return true;
}

}  // namespace zv
