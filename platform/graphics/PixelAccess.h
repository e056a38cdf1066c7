#pragma once
// Writing straight into the pixels that a cairo context draws on, for what cairo draws slowly: the
// rectangle (0, 0, w, h) of cr's user space, where that space is the pixels of an ARGB32 or RGB24 image
// surface through a whole-pixel translation, under a clip of rectangles (open() gives nothing
// otherwise). Writers are handed the parts of a row that lie inside the rectangle and the clip;
// destruction tells cairo what was written.
#include <cairo.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace zv {

class PixelAccess {
public:
    static std::optional<PixelAccess> open(cairo_t* cr, int w, int h);
    PixelAccess(PixelAccess&& other) noexcept;
    PixelAccess& operator=(PixelAccess&&) = delete;
    ~PixelAccess() { handBack(); }

    int width() const { return w_; }
    int height() const { return h_; }
    cairo_format_t format() const { return cairo_image_surface_get_format(target_); }

    // write(row, a, b) for each part [a, b) of [x0, x1) of row y that may be written; `row` points at
    // the rectangle's pixel (0, y), so the part is row[a, b).
    template <class F>
    void eachSpan(int y, int x0, int x1, F&& write);
    // The same for rows y and y + 1 together, write(row, row2, a, b), where the clip gives both the same
    // parts; false (writing nothing) where it does not.
    template <class F>
    bool eachSpanOfTwo(int y, int x0, int x1, F&& write);

    // Before cairo draws on the same target again, and after, before writing again.
    void handBack();
    void reclaim() { cairo_surface_flush(target_); }

private:
    PixelAccess() = default;
    // Only for a row that a clip box holds, which lies inside the target.
    std::uint32_t* row(int y) const {
        return reinterpret_cast<std::uint32_t*>(data_ + std::ptrdiff_t(y + oy_) * stride_) + ox_;
    }

    struct ClipBox {
        int x0, y0, x1, y1;
        bool holds(int y) const { return y >= y0 && y < y1; }
    };
    cairo_surface_t* target_ = nullptr;
    unsigned char* data_ = nullptr;
    int stride_ = 0, ox_ = 0, oy_ = 0, w_ = 0, h_ = 0;
    std::vector<ClipBox> clip_;
    bool wrote_ = false;
};

template <class F>
void PixelAccess::eachSpan(int y, int x0, int x1, F&& write) {
    if (y < 0 || y >= h_) return;
    x0 = std::max(x0, 0), x1 = std::min(x1, w_);
    if (x1 <= x0) return;
    std::uint32_t* pixels = nullptr;
    for (const ClipBox& c : clip_) {
        if (!c.holds(y)) continue;
        int a = std::max(x0, c.x0), b = std::min(x1, c.x1);
        if (b <= a) continue;
        if (!pixels) pixels = row(y);
        write(pixels, a, b);
        wrote_ = true;
    }
}

template <class F>
bool PixelAccess::eachSpanOfTwo(int y, int x0, int x1, F&& write) {
    if (y < 0 || y + 1 >= h_) return false;
    for (const ClipBox& c : clip_)
        if (c.holds(y) != c.holds(y + 1)) return false;
    x0 = std::max(x0, 0), x1 = std::min(x1, w_);
    if (x1 <= x0) return true;
    std::uint32_t *pixels = nullptr, *pixels2 = nullptr;
    for (const ClipBox& c : clip_) {
        if (!c.holds(y)) continue;
        int a = std::max(x0, c.x0), b = std::min(x1, c.x1);
        if (b <= a) continue;
        if (!pixels) pixels = row(y), pixels2 = row(y + 1);
        write(pixels, pixels2, a, b);
        wrote_ = true;
    }
    return true;
}

}  // namespace zv
