#pragma once
// The shapes that transition frames are made of, in the rectangle's own device pixels: boxes and small
// convex polygons, and the pixel rows they cover, which are the same pixels as cairo's fill without
// antialiasing, so that a shape drawn straight into the pixels and one drawn by cairo agree.
#include <cairo.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>
#include <vector>

namespace zv::drawing {

// A box in the rectangle's own device pixels.
struct Box {
    double x0, y0, x1, y1;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

inline double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

inline double smoothstep(double edge0, double edge1, double v) {
    double t = clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

inline void addBox(cairo_t* cr, Box b) {
    if (!b.empty()) cairo_rectangle(cr, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
}

// Paints src with its top-left corner at the whole-pixel offset (dx, dy), inside box.
inline void paintAt(cairo_t* cr, cairo_surface_t* src, double dx, double dy, Box box) {
    if (!src || box.empty()) return;
    cairo_set_source_surface(cr, src, dx, dy);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_FAST);
    addBox(cr, box);
    cairo_fill(cr);
}

struct Pt {
    double x, y;
};
// A convex polygon. The frames' shapes are boxes cut by a few lines, so they have few corners: they
// are kept in place rather than on the heap, where a frame's hundred would cost more than cutting them.
class Poly {
public:
    static constexpr size_t kMost = 16;  // a box cut by twelve lines
    Poly() = default;
    Poly(std::initializer_list<Pt> pts) {
        for (const Pt& p : pts) push_back(p);
    }
    // Corners past kMost are dropped: no shape here comes near it.
    void push_back(Pt p) {
        if (n_ < kMost) pts_[n_++] = p;
    }
    size_t size() const { return n_; }
    const Pt& operator[](size_t i) const { return pts_[i]; }
    Pt* begin() { return pts_.data(); }
    Pt* end() { return pts_.data() + n_; }
    const Pt* begin() const { return pts_.data(); }
    const Pt* end() const { return pts_.data() + n_; }

private:
    std::array<Pt, kMost> pts_;
    size_t n_ = 0;
};

inline void addPoly(cairo_t* cr, const Poly& poly) {
    if (poly.size() < 3) return;
    cairo_move_to(cr, poly[0].x, poly[0].y);
    for (size_t i = 1; i < poly.size(); ++i) cairo_line_to(cr, poly[i].x, poly[i].y);
    cairo_close_path(cr);
}

// ceil() for the pixel rule, inline: libm's is a call, and it is needed twice a row of every shape.
inline int ceilInt(double v) {
    v = std::clamp(v, -1e9, 1e9);
    int i = int(v);
    return i + (i < v);
}

inline int floorInt(double v) { return -ceilInt(-v); }

// The rows of a box, and of a convex polygon, whose pixel centres it covers: the same pixels as
// cairo's fill without antialiasing, one span a row.
template <class F>
void eachRowOf(Box b, F&& span) {
    int y0 = ceilInt(b.y0 - 0.5), y1 = ceilInt(b.y1 - 0.5);
    int x0 = ceilInt(b.x0 - 0.5), x1 = ceilInt(b.x1 - 0.5);
    if (x1 <= x0) return;
    for (int y = y0; y < y1; ++y) span(y, x0, x1);
}

// `rows` is scratch space, kept by the caller so that polygons after the first allocate nothing.
template <class F>
void eachRowOf(const Poly& poly, int height, std::vector<std::pair<double, double>>& rows, F&& span) {
    if (poly.size() < 3) return;
    double top = 1e300, bottom = -1e300;
    for (const Pt& p : poly) top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    int y0 = std::max(0, ceilInt(top - 0.5)), y1 = std::min(height, ceilInt(bottom - 0.5));
    if (y1 <= y0) return;
    // Each edge once over the rows it crosses: a convex polygon's row is the span between its edges.
    rows.assign(size_t(y1 - y0), {1e300, -1e300});
    for (size_t i = 0; i < poly.size(); ++i) {
        Pt a = poly[i], b = poly[(i + 1) % poly.size()];
        if (a.y == b.y) continue;
        if (a.y > b.y) std::swap(a, b);
        double slope = (b.x - a.x) / (b.y - a.y);
        int from = std::max(y0, ceilInt(a.y - 0.5)), to = std::min(y1, ceilInt(b.y - 0.5));
        double x = a.x + (from + 0.5 - a.y) * slope;
        for (int y = from; y < to; ++y, x += slope) {
            auto& row = rows[size_t(y - y0)];
            row.first = std::min(row.first, x), row.second = std::max(row.second, x);
        }
    }
    for (int y = y0; y < y1; ++y) {
        const auto& row = rows[size_t(y - y0)];
        int x0 = ceilInt(row.first - 0.5), x1 = ceilInt(row.second - 0.5);
        if (x1 > x0) span(y, x0, x1);
    }
}

// A shape's pixels, row by row.
struct Spans {
    int firstRow = 0;
    std::vector<std::pair<int, int>> rows;  // [x0, x1) from firstRow on
};

// Convex polygons lying side by side, such as the strips of a roll, and (when drawn straight into the
// pixels) each row's span over them: from the first to the last pixel any of them covers.
struct Band {
    std::vector<Poly> polys;
    Spans rows;
};

}  // namespace zv::drawing
