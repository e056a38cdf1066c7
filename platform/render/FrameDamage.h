#pragma once
// What of the framebuffer changed since someone last asked: a few device-pixel rectangles, or all of
// it. A window sends only these; the frames in between add up.
#include <cairo.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace zv {

struct FrameDamage {
    bool whole = true;
    std::vector<cairo_rectangle_int_t> rects;  // device pixels; may overlap

    void addWhole() {
        whole = true;
        rects.clear();
    }
    void add(const cairo_rectangle_int_t& r) {
        if (whole || r.width <= 0 || r.height <= 0) return;
        // A view that changed in place is where it was: its rectangle comes twice.
        auto inside = [](const cairo_rectangle_int_t& a, const cairo_rectangle_int_t& b) {
            return a.x >= b.x && a.y >= b.y && a.x + a.width <= b.x + b.width && a.y + a.height <= b.y + b.height;
        };
        for (const auto& q : rects)
            if (inside(r, q)) return;
        std::erase_if(rects, [&](const cairo_rectangle_int_t& q) { return inside(q, r); });
        rects.push_back(r);
        // Many small ones cost more to send one by one than their bounding box.
        if (rects.size() > kMostRects) {
            int x0 = rects[0].x, y0 = rects[0].y, x1 = x0 + rects[0].width, y1 = y0 + rects[0].height;
            for (const auto& q : rects) {
                x0 = std::min(x0, q.x), y0 = std::min(y0, q.y);
                x1 = std::max(x1, q.x + q.width), y1 = std::max(y1, q.y + q.height);
            }
            rects.assign(1, cairo_rectangle_int_t{x0, y0, x1 - x0, y1 - y0});
        }
    }
    static constexpr size_t kMostRects = 32;
};

}  // namespace zv
