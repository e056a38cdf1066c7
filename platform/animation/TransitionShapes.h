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

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zv::drawing {

// A box in the rectangle's own device pixels.
struct Box {
    double x0, y0, x1, y1;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// As std::clamp(v, 0, 1) (NaN too), without its branches.
inline double clamp01(double v) { return std::min(std::max(v, 0.0), 1.0); }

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
    // Only the corners in use are copied: a frame copies its shapes a few dozen times.
    Poly(const Poly& other) : n_(other.n_) { std::copy(other.begin(), other.end(), pts_.begin()); }
    Poly& operator=(const Poly& other) {
        n_ = other.n_;
        std::copy(other.begin(), other.end(), pts_.begin());
        return *this;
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

// Scratch space for the rows of polygons, kept by the caller so that polygons after the first
// allocate nothing: each row's least and most x of the polygon's edges at the row's centre.
struct RowEdges {
    std::vector<double> lo, hi;
    size_t count = 0;
    size_t size() const { return count; }
    // n rows, crossed by no edge yet.
    void reset(size_t n) {
        if (lo.size() < n) lo.resize(n), hi.resize(n);
        count = n;
        double *l = lo.data(), *h = hi.data();
        size_t i = 0;
#if defined(__SSE2__)
        const __m128d far = _mm_set1_pd(1e300), near = _mm_set1_pd(-1e300);
        for (; i + 2 <= n; i += 2) _mm_storeu_pd(l + i, far), _mm_storeu_pd(h + i, near);
#endif
        for (; i < n; ++i) l[i] = 1e300, h[i] = -1e300;
    }
};

// Edge a-b's x at the centre of each row of [y0, y1) that it crosses, taken into lo[y] and hi[y] (the
// least and the most x of the row so far).
inline void addEdgeRows(Pt a, Pt b, int y0, int y1, double* lo, double* hi) {
    if (a.y == b.y) return;
    if (a.y > b.y) std::swap(a, b);
    double slope = (b.x - a.x) / (b.y - a.y);
    int from = std::max(y0, ceilInt(a.y - 0.5)), to = std::min(y1, ceilInt(b.y - 0.5));
    // Each row's x on its own rather than stepped from the last: the rows do not wait on each
    // other, and the edge's far rows do not gather the steps' rounding.
    const double x0 = a.x + (0.5 - a.y) * slope;
    int y = from;
#if defined(__SSE2__)
    const __m128d vx0 = _mm_set1_pd(x0), vslope = _mm_set1_pd(slope), two = _mm_set1_pd(2);
    __m128d ys = _mm_setr_pd(y, y + 1);
    for (; y + 2 <= to; y += 2, ys = _mm_add_pd(ys, two)) {
        __m128d x = _mm_add_pd(vx0, _mm_mul_pd(ys, vslope));
        _mm_storeu_pd(lo + y, _mm_min_pd(x, _mm_loadu_pd(lo + y)));
        _mm_storeu_pd(hi + y, _mm_max_pd(x, _mm_loadu_pd(hi + y)));
    }
#endif
    for (; y < to; ++y) {
        double x = x0 + y * slope;
        lo[y] = std::min(lo[y], x), hi[y] = std::max(hi[y], x);
    }
}

// The rows [y0, y0 + rows.size()) of a convex polygon whose pixel centres lie between its top and
// bottom (inside [0, height)), each with the least and the most x of its edges at the row's centre;
// returns y0. Each edge is walked once over the rows it crosses: a convex polygon's row is the span
// between its edges.
inline int rowsOf(const Poly& poly, int height, RowEdges& rows) {
    rows.count = 0;
    if (poly.size() < 3) return 0;
    double top = 1e300, bottom = -1e300;
    for (const Pt& p : poly) top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    int y0 = std::max(0, ceilInt(top - 0.5)), y1 = std::min(height, ceilInt(bottom - 0.5));
    if (y1 <= y0) return y0;
    rows.reset(size_t(y1 - y0));
    double *lo = rows.lo.data() - y0, *hi = rows.hi.data() - y0;
    for (size_t i = 0; i < poly.size(); ++i) addEdgeRows(poly[i], poly[i + 1 == poly.size() ? 0 : i + 1], y0, y1, lo, hi);
    return y0;
}

// The pixels [ceil(lo - 0.5), ceil(hi - 0.5)) of each row that rowsOf() found, as eachRowOf() gives
// them (an empty row has x1 <= x0).
inline void spansOfRows(const RowEdges& rows, std::pair<int, int>* out) {
    size_t i = 0, n = rows.size();
#if defined(__SSE2__)
    const __m128d half = _mm_set1_pd(0.5), least = _mm_set1_pd(-1e9), most = _mm_set1_pd(1e9);
    auto ceil2 = [&](__m128d v) {
        v = _mm_min_pd(_mm_max_pd(_mm_sub_pd(v, half), least), most);
        __m128i t = _mm_cvttpd_epi32(v);
        __m128i up = _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmplt_pd(_mm_cvtepi32_pd(t), v)), 0x08);
        return _mm_sub_epi32(t, up);
    };
    for (; i + 2 <= n; i += 2) {
        __m128i x0 = ceil2(_mm_loadu_pd(rows.lo.data() + i)), x1 = ceil2(_mm_loadu_pd(rows.hi.data() + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi32(x0, x1));
    }
#endif
    for (; i < n; ++i) out[i] = {ceilInt(rows.lo[i] - 0.5), ceilInt(rows.hi[i] - 0.5)};
}

template <class F>
void eachRowOf(const Poly& poly, int height, RowEdges& rows, F&& span) {
    int y0 = rowsOf(poly, height, rows);
    for (size_t i = 0; i < rows.size(); ++i) {
        int x0 = ceilInt(rows.lo[i] - 0.5), x1 = ceilInt(rows.hi[i] - 0.5);
        if (x1 > x0) span(y0 + int(i), x0, x1);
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
