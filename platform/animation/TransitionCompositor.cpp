// How each transition is drawn. The slides fill pixel-aligned boxes from surface patterns (whole-pixel
// offsets), which pixman copies on its fast paths. The fade, the suck and the curl go through a Painter:
// when both looks are opaque (RGB24) and the target allows it, their shapes are written straight into the
// target's pixels (TransitionPixels), because cairo composites the curl's slanted strips and the suck's
// scaled ones one short row at a time at a fixed cost each and pixman has no fast path for the fade;
// otherwise cairo draws the same shapes. The curl's polygons are filled without antialiasing, which
// tiles exactly, and only its rim is smoothed, by coverage worked out here for both ways. Shades that
// change across the curl's slanted bands are ramps along the rows, one span a row. Except in the fade,
// and under an opaque old look, the two looks never overlap: each pixel shows the one on top there, so
// progress 0 is exactly the old look and 1 exactly the new one even for layers with transparent parts.
#include "platform/animation/TransitionCompositor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <vector>

#include "platform/animation/TransitionPixels.h"
#include "platform/graphics/CairoHandles.h"

namespace zv {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A box in the rectangle's own device pixels.
struct Box {
    double x0, y0, x1, y1;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

double smoothstep(double edge0, double edge1, double v) {
    double t = clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

void addBox(cairo_t* cr, Box b) {
    if (!b.empty()) cairo_rectangle(cr, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
}

// Paints src with its top-left corner at the whole-pixel offset (dx, dy), inside box.
void paintAt(cairo_t* cr, cairo_surface_t* src, double dx, double dy, Box box) {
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

void addPoly(cairo_t* cr, const Poly& poly) {
    if (poly.size() < 3) return;
    cairo_move_to(cr, poly[0].x, poly[0].y);
    for (size_t i = 1; i < poly.size(); ++i) cairo_line_to(cr, poly[i].x, poly[i].y);
    cairo_close_path(cr);
}

// ceil() for the pixel rule, inline: libm's is a call, and it is needed twice a row of every shape.
int ceilInt(double v) {
    v = std::clamp(v, -1e9, 1e9);
    int i = int(v);
    return i + (i < v);
}

int floorInt(double v) { return -ceilInt(-v); }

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

// Where the suck and the curl put their shapes: cairo's fills, or, when both looks are opaque and the
// target allows it, straight into the target's pixels (PixelTarget): the same pixels without cairo's
// cost for each short row.
class Painter {
public:
    Painter(cairo_t* cr, int w, int h, cairo_surface_t* before, cairo_surface_t* after)
        : cr_(cr),
          w_(w),
          h_(h),
          before_(PixelLook::of(before)),
          after_(PixelLook::of(after)),
          direct_(after_ && (!before || before_) ? PixelTarget::open(cr, w, h) : std::nullopt) {}

    // Convex polygons that will be painted opaque later: until hideUnder() is called again, what fill()
    // and tint() would write under them is left out (only where they write pixels themselves; cairo
    // draws it all).
    void hideUnder(const std::vector<Poly>& polys) {
        hidden_.clear();
        hiddenPolys_ = polys;
        if (!direct_) return;
        for (const Poly& poly : polys) {
            Spans h = spansOf(poly);
            if (!h.rows.empty()) hidden_.push_back(std::move(h));
        }
    }
    // Paints the one shape hideUnder() was given in an opaque colour, with `rim` (a convex polygon)
    // in another where it reaches past it, and stops hiding: the shape's pixels are already known.
    void fillHidden(double r, double g, double b, const Poly& rim, double rr, double rg, double rb) {
        if (direct() && hidden_.size() == 1) {
            PixelTarget::Tint fill = PixelTarget::tint(r, g, b, 1), outline = PixelTarget::tint(rr, rg, rb, 1);
            Spans shape = std::move(hidden_.front());
            hidden_.clear();
            auto spanAt = [&](int y) {
                int i = y - shape.firstRow;
                return i >= 0 && i < int(shape.rows.size()) ? shape.rows[size_t(i)] : std::pair{0, 0};
            };
            eachRowOf(rim, h_, rows_, [&](int y, int x0, int x1) {
                auto [f0, f1] = spanAt(y);
                if (f1 <= f0) return direct_->tintRow(y, x0, x1, outline);
                if (x0 < f0) direct_->tintRow(y, x0, std::min(x1, f0), outline);
                if (x1 > f1) direct_->tintRow(y, std::max(x0, f1), x1, outline);
            });
            for (size_t i = 0; i < shape.rows.size(); ++i)
                if (shape.rows[i].second > shape.rows[i].first)
                    direct_->tintRow(shape.firstRow + int(i), shape.rows[i].first, shape.rows[i].second, fill);
        } else {
            hidden_.clear();
            tint(rim, rr, rg, rb, 1);
            for (const Poly& poly : hiddenPolys_) tint(poly, r, g, b, 1);
        }
        hiddenPolys_.clear();
    }

    // Boxes and convex polygons filled from `src` at its place, as one fill.
    void fill(cairo_surface_t* src, const std::vector<Box>& boxes, const std::vector<Poly>& polys) {
        if (const PixelLook* look = direct() ? lookOf(src) : nullptr) {
            auto copy = [&](int y, int x0, int x1) {
                shown(y, x0, x1, [&](int a, int b) { direct_->copyRow(y, a, b, *look, 0, 0); });
            };
            for (const Box& b : boxes)
                if (!b.empty()) eachRowOf(b, copy);
            for (const Poly& poly : polys) eachRowOf(poly, h_, rows_, copy);
            return;
        }
        cairo_set_source_surface(cr_, src, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_FAST);
        for (const Box& b : boxes) addBox(cr_, b);
        for (const Poly& poly : polys) addPoly(cr_, poly);
        cairo_fill(cr_);
    }

    Band band(std::vector<Poly> polys) {
        Band b{std::move(polys), {}};
        if (!direct_) return b;
        int top = h_, bottom = 0;
        rampRows_.assign(size_t(h_), {w_, 0});
        for (const Poly& poly : b.polys)
            eachRowOf(poly, h_, rows_, [&](int y, int x0, int x1) {
                auto& row = rampRows_[size_t(y)];
                row.first = std::min(row.first, x0), row.second = std::max(row.second, x1);
                top = std::min(top, y), bottom = std::max(bottom, y + 1);
            });
        if (bottom <= top) return b;
        b.rows.firstRow = top;
        b.rows.rows.assign(rampRows_.begin() + top, rampRows_.begin() + bottom);
        return b;
    }
    // While a band is drawn over later, what goes under it can be left out.
    void hideToo(const Band& band) {
        if (direct_ && !band.rows.rows.empty()) hidden_.push_back(band.rows);
    }
    void unhideLast() {
        if (!hidden_.empty()) hidden_.pop_back();
    }

    // A band filled as one shape from `ramp`, an opaque picture one row
    // high that runs along the rows: pixel (x, y) takes ramp pixel x + round(slope × (y + 0.5) + offset),
    // the ends repeated past it. For a shade that changes across slanted bands, at one span a row.
    void ramp(const Band& band, const std::vector<std::uint32_t>& pixels, double slope, double offset) {
        if (band.polys.empty() || pixels.empty()) return;
        const int n = int(pixels.size());
        if (direct()) {
            const PixelLook ramp{reinterpret_cast<const unsigned char*>(pixels.data()), int(n * sizeof(std::uint32_t)),
                                 n, 1};
            const PixelLook* look = &ramp;
            auto solid = [](std::uint32_t p) {
                return PixelTarget::tint(((p >> 16) & 0xFF) / 255.0, ((p >> 8) & 0xFF) / 255.0, (p & 0xFF) / 255.0, 1);
            };
            eachRampRow(band, n, slope, offset, [&](int y, int a, int first, int last, int b, int shift) {
                if (first > a) direct_->tintRow(y, a, first, solid(pixels.front()));
                direct_->copyRow(y, first, last, *look, shift, -y);
                if (b > last) direct_->tintRow(y, last, b, solid(pixels.back()));
            });
            return;
        }
        // The pixels are only read while cairo fills.
        CairoSurface ramp = CairoSurface::adopt(cairo_image_surface_create_for_data(
            const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(pixels.data())), CAIRO_FORMAT_RGB24, n, 1,
            int(n * sizeof(std::uint32_t))));
        CairoPattern pattern = rampPattern(ramp.get(), slope, offset);
        cairo_set_source(cr_, pattern.get());
        for (const Poly& poly : band.polys) addPoly(cr_, poly);
        cairo_fill(cr_);
        cairo_set_source_rgb(cr_, 0, 0, 0);  // lets go of the pattern before the pixels go
    }

    // A band filled from the look `src` at its place and darkened by black
    // at an alpha that runs along the rows as ramp() takes its pixels: pixel (x, y) gets
    // alphas[x + round(slope × (y + 0.5) + offset)], the ends repeated past it.
    void darkened(cairo_surface_t* src, const Band& band, const std::vector<double>& alphas, double slope,
                  double offset) {
        const std::vector<Poly>& polys = band.polys;
        if (polys.empty() || alphas.empty()) return;
        int n = int(alphas.size());
        if (const PixelLook* look = direct() ? lookOf(src) : nullptr) {
            keep_.resize(alphas.size());
            for (size_t j = 0; j < alphas.size(); ++j)
                keep_[j] = std::uint16_t(256 - int(clamp01(alphas[j]) * 256 + 0.5));
            eachRampRow(band, n, slope, offset, [&](int y, int a, int first, int last, int b, int shift) {
                auto darken = [&](int from, int to, std::uint16_t k) {
                    if (from >= to) return;
                    direct_->copyRow(y, from, to, *look, 0, 0);
                    if (k < 256) direct_->tintRow(y, from, to, PixelTarget::tint(0, 0, 0, 1 - k / 256.0));
                };
                darken(a, first, keep_.front());
                if (last > first) direct_->darkenRow(y, first, last, *look, keep_.data() + (first + shift));
                darken(last, b, keep_.back());
            });
            return;
        }
        fill(src, {}, polys);
        CairoSurface mask = CairoSurface::image(CAIRO_FORMAT_A8, n, 1);
        if (!mask) return;
        cairo_surface_flush(mask.get());
        unsigned char* bytes = cairo_image_surface_get_data(mask.get());
        for (int j = 0; j < n; ++j) bytes[j] = std::uint8_t(clamp01(alphas[size_t(j)]) * 255 + 0.5);
        cairo_surface_mark_dirty(mask.get());
        cairo_save(cr_);
        for (const Poly& poly : polys) addPoly(cr_, poly);
        cairo_clip(cr_);
        cairo_set_source_rgb(cr_, 0, 0, 0);
        CairoPattern pattern = rampPattern(mask.get(), slope, offset);
        cairo_mask(cr_, pattern.get());
        cairo_restore(cr_);
    }

    // A colour (unpremultiplied) at alpha `a` over a convex polygon.
    void tint(const Poly& poly, double r, double g, double b, double a) {
        if (poly.size() < 3 || a <= 0.003) return;
        if (direct()) {
            PixelTarget::Tint t = PixelTarget::tint(r, g, b, a);
            eachRowOf(poly, h_, rows_, [&](int y, int x0, int x1) {
                shown(y, x0, x1, [&](int s, int e) { direct_->tintRow(y, s, e, t); });
            });
            return;
        }
        cairo_set_source_rgba(cr_, r, g, b, a);
        addPoly(cr_, poly);
        cairo_fill(cr_);
    }

    // A colour (unpremultiplied) at an alpha over a convex polygon, for each shade in turn: what tint()
    // one after another leaves, but swept once row by row. Thin strips tinted one at a time would each
    // fetch the rows' pixels again, and at a small size that costs more than the tinting.
    struct Shade {
        Poly poly;
        double r, g, b, a;
    };
    void tint(const std::vector<Shade>& shades) {
        if (!direct()) {
            for (const Shade& s : shades) tint(s.poly, s.r, s.g, s.b, s.a);
            return;
        }
        struct Run {
            Spans spans;
            PixelTarget::Tint tint;
        };
        std::vector<Run> runs;
        runs.reserve(shades.size());
        int top = h_, bottom = 0;
        for (const Shade& s : shades) {
            if (s.poly.size() < 3 || s.a <= 0.003) continue;
            Run run{spansOf(s.poly), PixelTarget::tint(s.r, s.g, s.b, s.a)};
            if (run.spans.rows.empty()) continue;
            top = std::min(top, run.spans.firstRow);
            bottom = std::max(bottom, run.spans.firstRow + int(run.spans.rows.size()));
            runs.push_back(std::move(run));
        }
        for (int y = top; y < bottom; ++y)
            for (const Run& run : runs) {
                int i = y - run.spans.firstRow;
                if (i < 0 || i >= int(run.spans.rows.size())) continue;
                auto [x0, x1] = run.spans.rows[size_t(i)];
                if (x1 > x0) shown(y, x0, x1, [&](int s, int e) { direct_->tintRow(y, s, e, run.tint); });
            }
    }

    // The segment a-b, `width` wide with square ends, antialiased, in a colour at an alpha. Its coverage
    // is worked out here for both ways of drawing, so that they agree; cairo's stroker costs more than
    // the rest of a small frame.
    void edge(Pt a, Pt b, double width, double r, double g, double bl, double alpha) {
        double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
        if (!(length > 0) || !(width > 0) || alpha <= 0) return;
        double ux = dx / length, uy = dy / length, reach = width / 2 + 0.5;
        int x0 = std::max(0, int(std::floor(std::min(a.x, b.x) - reach))),
            x1 = std::min(w_, int(std::ceil(std::max(a.x, b.x) + reach)));
        int y0 = std::max(0, int(std::floor(std::min(a.y, b.y) - reach))),
            y1 = std::min(h_, int(std::ceil(std::max(a.y, b.y) + reach)));
        if (x1 <= x0 || y1 <= y0) return;
        int bw = x1 - x0, bh = y1 - y0;
        bool straight = direct();
        // Written row by row straight in, or gathered into a mask for cairo.
        CairoSurface mask;
        unsigned char* maskData = nullptr;
        int maskStride = 0;
        if (!straight) {
            mask = CairoSurface::image(CAIRO_FORMAT_A8, bw, bh);
            if (!mask) return;
            cairo_surface_flush(mask.get());
            maskData = cairo_image_surface_get_data(mask.get());
            maskStride = cairo_image_surface_get_stride(mask.get());
        }
        coverage_.resize(size_t(bw));
        alpha_.resize(size_t(bw));
        PixelTarget::Tint colour = PixelTarget::tint(r, g, bl, 1);
        const float scale = straight ? float(std::clamp(alpha, 0.0, 1.0) * 256) : 255.0f;
        const float half = float(width / 2), fuy = float(uy), fux = float(ux), flength = float(length);
        for (int y = y0; y < y1; ++y) {
            double py = y + 0.5 - a.y;
            // The pixels of this row that the stroke's sides, widened by a pixel, pass over.
            int from = x0, to = x1;
            if (std::abs(uy) > 1e-9) {
                double c0 = (ux * py - reach) / uy + a.x - 0.5, c1 = (ux * py + reach) / uy + a.x - 0.5;
                from = std::max(x0, int(std::floor(std::min(c0, c1)))),
                to = std::min(x1, int(std::ceil(std::max(c0, c1))) + 1);
            }
            if (to <= from) continue;
            // How much of each pixel the band of the stroke covers (a pixel-wide box against it), and
            // near the ends how much the stretch between them does; both change by a fixed step.
            double px = from + 0.5 - a.x;
            float across = float(px * -uy + py * ux), along = float(px * ux + py * uy);
            std::uint8_t* bytes = straight ? nullptr : maskData + size_t(y - y0) * size_t(maskStride) + (from - x0);
            bool nearEnds = std::min({along, along + fux * float(to - from)}) < 0.5f ||
                            std::max({along, along + fux * float(to - from)}) > flength - 0.5f;
            for (int x = from; x < to; ++x) {
                float k = float(x - from);
                float d = across - fuy * k;
                float c = std::clamp(std::min(0.5f, d + half) - std::max(-0.5f, d - half), 0.0f, 1.0f);
                if (nearEnds) {
                    float l = along + fux * k;
                    c *= std::clamp(std::min(0.5f, flength - l) - std::max(-0.5f, -l), 0.0f, 1.0f);
                }
                float v = c * scale + 0.5f;
                if (straight)
                    alpha_[size_t(x - from)] = std::uint16_t(v);
                else
                    bytes[x - from] = std::uint8_t(v);
            }
            if (straight) direct_->coverRow(y, from, to, colour.colour, alpha_.data());
        }
        if (straight) return;
        cairo_surface_mark_dirty(mask.get());
        cairo_t* cr = cairo();
        cairo_set_source_rgba(cr, r, g, bl, alpha);
        cairo_mask_surface(cr, mask.get(), x0, y0);
    }

    // The part `from` of src stretched onto the whole-pixel box `to`, nearest pixel: the strips move
    // every frame, and smoothing would double their cost.
    void map(cairo_surface_t* src, Box from, Box to) {
        if (to.empty()) return;
        double sx = (from.x1 - from.x0) / (to.x1 - to.x0), sy = (from.y1 - from.y0) / (to.y1 - to.y0);
        if (const PixelLook* look = direct() ? lookOf(src) : nullptr) {
            columns_.set(ceilInt(to.x0 - 0.5), ceilInt(to.x1 - 0.5), look->width, from.x0, sx);
            eachRowOf(to, [&](int y, int, int) { direct_->mapRow(y, columns_, *look, sourceRow(from, to, sy, y)); });
            return;
        }
        cairo_matrix_t m;
        cairo_matrix_init(&m, sx, 0, 0, sy, from.x0 - to.x0 * sx, from.y0 - to.y0 * sy);
        CairoPattern pattern(cairo_pattern_create_for_surface(src));
        cairo_pattern_set_matrix(pattern.get(), &m);
        cairo_pattern_set_filter(pattern.get(), CAIRO_FILTER_NEAREST);
        cairo_set_source(cr_, pattern.get());
        addBox(cr_, to);
        cairo_fill(cr_);
    }

    // map(), with `beside` filled at its place over the boxes on either side of `to` (either may be
    // empty): when they share its rows, each row in one go.
    void mapBeside(cairo_surface_t* src, Box from, Box to, cairo_surface_t* beside, Box left, Box right) {
        auto sameRows = [&](Box b) { return b.empty() || (b.y0 == to.y0 && b.y1 == to.y1); };
        const PixelLook* look = direct() ? lookOf(src) : nullptr;
        const PixelLook* besideLook = direct() ? lookOf(beside) : nullptr;
        if (!look || !besideLook || to.empty() || !sameRows(left) || !sameRows(right)) {
            std::vector<Box> sides;
            if (!left.empty()) sides.push_back(left);
            if (!right.empty()) sides.push_back(right);
            if (!sides.empty()) fill(beside, sides, {});
            map(src, from, to);
            return;
        }
        double sx = (from.x1 - from.x0) / (to.x1 - to.x0), sy = (from.y1 - from.y0) / (to.y1 - to.y0);
        int first = left.empty() ? ceilInt(to.x0 - 0.5) : ceilInt(left.x0 - 0.5);
        int last = right.empty() ? ceilInt(to.x1 - 0.5) : ceilInt(right.x1 - 0.5);
        columns_.set(ceilInt(to.x0 - 0.5), ceilInt(to.x1 - 0.5), look->width, from.x0, sx);
        int y0 = ceilInt(to.y0 - 0.5), y1 = ceilInt(to.y1 - 0.5), y = y0;
        for (; y + 2 <= y1; y += 2)
            direct_->mapTwoRowsBeside(y, columns_, *look, sourceRow(from, to, sy, y), sourceRow(from, to, sy, y + 1),
                                      *besideLook, first, last);
        if (y < y1) direct_->mapRowBeside(y, columns_, *look, sourceRow(from, to, sy, y), *besideLook, first, last);
    }

    // The row of `from` that row y of `to` shows, nearest pixel, as pixman picks on a tie.
    static int sourceRow(Box from, Box to, double sy, int y) {
        return floorInt(from.y0 + (y + 0.5 - to.y0) * sy - 1.0 / 65536);
    }

    // For what cairo draws in the middle of direct drawing (a mask, a pattern); direct drawing resumes afterwards.
    cairo_t* cairo() {
        if (direct_ && !handedBack_) {
            direct_->handBack();
            handedBack_ = true;
        }
        return cr_;
    }

private:
    // Each row of a band where it shows, with where on it a ramp of n pixels laid along the rows runs:
    // pieces(y, a, first, last, b, shift) for the shown part [a, b), of which ramp pixel x + shift lies
    // under each x of [first, last) and the ends are repeated past it.
    template <class F>
    void eachRampRow(const Band& band, int n, double slope, double offset, F&& pieces) {
        for (size_t i = 0; i < band.rows.rows.size(); ++i) {
            int y = band.rows.firstRow + int(i);
            auto [x0, x1] = band.rows.rows[i];
            if (x1 <= x0) continue;
            int shift = floorInt(slope * (y + 0.5) + offset + 0.5);
            shown(y, x0, x1, [&](int a, int b) {
                int first = std::clamp(-shift, a, b), last = std::clamp(n - shift, first, b);
                pieces(y, a, first, last, b, shift);
            });
        }
    }
    // A one-row picture laid along the rows as ramp() reads it: nearest sampling at a pixel's centre
    // takes ramp pixel floor(x + 0.5 + slope (y + 0.5) + offset); the row follows y only as far as the
    // matrix must be invertible.
    static CairoPattern rampPattern(cairo_surface_t* ramp, double slope, double offset) {
        cairo_matrix_t m;
        cairo_matrix_init(&m, 1, 0, slope, 1.0 / 4096, offset, 0.5);
        CairoPattern pattern(cairo_pattern_create_for_surface(ramp));
        cairo_pattern_set_matrix(pattern.get(), &m);
        cairo_pattern_set_filter(pattern.get(), CAIRO_FILTER_NEAREST);
        cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);
        return pattern;
    }
    Spans spansOf(const Poly& poly) {
        Spans h;
        if (poly.size() < 3) return h;
        double top = 1e300;
        for (const Pt& p : poly) top = std::min(top, p.y);
        h.firstRow = std::max(0, int(std::ceil(top - 0.5)));
        eachRowOf(poly, h_, rows_, [&](int y, int x0, int x1) {
            if (h.rows.empty()) h.rows.reserve(rows_.size());
            h.rows.resize(size_t(y - h.firstRow), {0, 0});
            h.rows.push_back({x0, x1});
        });
        return h;
    }
    // The parts of [x0, x1) of row y that no hidden shape covers.
    template <class F>
    void shown(int y, int x0, int x1, F&& write) const {
        if (hidden_.empty()) return write(x0, x1);
        std::pair<int, int> cut[4];
        int n = 0;
        for (const Spans& h : hidden_) {
            int i = y - h.firstRow;
            if (i < 0 || i >= int(h.rows.size()) || h.rows[i].second <= h.rows[i].first || n == 4) continue;
            // In order of where they start; there are at most four.
            int k = n++;
            for (; k > 0 && cut[k - 1].first > h.rows[i].first; --k) cut[k] = cut[k - 1];
            cut[k] = h.rows[i];
        }
        int at = x0;
        for (int k = 0; k < n && at < x1; ++k) {
            if (cut[k].second <= at) continue;
            if (cut[k].first > at) write(at, std::min(x1, cut[k].first));
            at = std::max(at, cut[k].second);
        }
        if (at < x1) write(at, x1);
    }

    bool direct() {
        if (!direct_) return false;
        if (handedBack_) {
            direct_->reclaim();
            handedBack_ = false;
        }
        return true;
    }
    const PixelLook* lookOf(cairo_surface_t* src) const {
        if (before_ && src && before_->data == cairo_image_surface_get_data(src)) return &*before_;
        if (after_ && src && after_->data == cairo_image_surface_get_data(src)) return &*after_;
        return nullptr;
    }

    cairo_t* cr_;
    int w_, h_;
    std::optional<PixelLook> before_, after_;
    std::optional<PixelTarget> direct_;
    bool handedBack_ = false;
    std::vector<Spans> hidden_;
    std::vector<Poly> hiddenPolys_;
    std::vector<std::pair<double, double>> rows_;  // scratch for eachRowOf
    ColumnMap columns_;                            // scratch for map() and mapBeside()
    std::vector<std::pair<int, int>> rampRows_;    // scratch for ramp
    std::vector<std::uint8_t> coverage_;           // scratch for edge
    std::vector<std::uint16_t> keep_;              // scratch for darkened
    std::vector<std::uint16_t> alpha_;             // scratch for edge
};

// The unit step a subtype moves things by: FromRight moves leftwards.
void motionOf(TransitionSubtype subtype, int& dx, int& dy) {
    dx = dy = 0;
    switch (subtype) {
        case TransitionSubtype::FromLeft: dx = 1; break;
        case TransitionSubtype::FromRight: dx = -1; break;
        case TransitionSubtype::FromTop: dy = 1; break;
        case TransitionSubtype::FromBottom: dy = -1; break;
    }
}

// One look moved by a whole-pixel offset over another, which shows only where the top one left the
// rectangle uncovered (one band along the side it moved away from).
struct Slide {
    cairo_surface_t* top;
    double ox, oy;
    cairo_surface_t* under;
    double ux, uy;
    Box covered, uncovered;
};

Slide slideOf(int w, int h, cairo_surface_t* before, cairo_surface_t* after, TransitionType type,
              TransitionSubtype subtype, double p) {
    int mx, my;
    motionOf(subtype, mx, my);
    double size = mx ? w : h;
    double moved = std::round(size * p);
    double toGo = moved - size;  // where the new look still is, relative to its place
    Slide s;
    switch (type) {
        case TransitionType::MoveIn: s = {after, mx * toGo, my * toGo, before, 0, 0, {}, {}}; break;
        case TransitionType::Reveal: s = {before, mx * moved, my * moved, after, 0, 0, {}, {}}; break;
        default: s = {after, mx * toGo, my * toGo, before, mx * moved, my * moved, {}, {}}; break;
    }
    s.covered = {std::max(0.0, s.ox), std::max(0.0, s.oy), std::min<double>(w, w + s.ox),
                 std::min<double>(h, h + s.oy)};
    s.uncovered = {0, 0, double(w), double(h)};
    if (s.ox > 0)
        s.uncovered.x1 = s.ox;
    else if (s.ox < 0)
        s.uncovered.x0 = w + s.ox;
    else if (s.oy > 0)
        s.uncovered.y1 = s.oy;
    else if (s.oy < 0)
        s.uncovered.y0 = h + s.oy;
    else
        s.uncovered = {0, 0, 0, 0};
    return s;
}

void drawSliding(cairo_t* cr, int w, int h, cairo_surface_t* before, cairo_surface_t* after, TransitionType type,
                 TransitionSubtype subtype, double p) {
    Slide s = slideOf(w, h, before, after, type, subtype, p);
    paintAt(cr, s.under, s.ux, s.uy, s.uncovered);
    paintAt(cr, s.top, s.ox, s.oy, s.covered);
}

// The new look over the old at alpha p. Exact wherever the new look is opaque (any layer with a
// background) and for a layer shown for the first time; under transparent parts of the new look the old
// one stays until the end. A true blend of both over the backdrop needs an intermediate surface, which
// costs more than twice this.
void drawFade(cairo_t* cr, int w, int h, cairo_surface_t* before, cairo_surface_t* after, double p) {
    // Two opaque looks mix in one pass of our own, where pixman would take four copies' time.
    if (crossFadeInto(cr, before, after, w, h, p)) return;
    paintAt(cr, before, 0, 0, {0, 0, double(w), double(h)});
    cairo_set_source_surface(cr, after, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_FAST);
    cairo_paint_with_alpha(cr, p);
}

// Axes for the suck: `along` runs from the far edge (0) to the edge the look is drawn into (length),
// `across` spans the other side.
struct SuckAxes {
    TransitionSubtype sink;
    double w, h;
    bool vertical() const { return sink == TransitionSubtype::FromTop || sink == TransitionSubtype::FromBottom; }
    double length() const { return vertical() ? h : w; }
    double breadth() const { return vertical() ? w : h; }
    Box device(double a0, double a1, double c0, double c1) const {
        switch (sink) {
            case TransitionSubtype::FromBottom: return {c0, a0, c1, a1};
            case TransitionSubtype::FromTop: return {c0, h - a1, c1, h - a0};
            case TransitionSubtype::FromRight: return {a0, c0, a1, c1};
            case TransitionSubtype::FromLeft: return {w - a1, c0, w - a0, c1};
        }
        return {};
    }
};

// The old look in strips across the pull, drawn through a funnel into the middle of the subtype's edge:
// first the sides bend in towards the point, then the strips slide down the funnel, accelerating and
// squeezed as they near the point, until the far edge has gone in.
void drawSuck(cairo_t* cr, int w, int h, cairo_surface_t* before, cairo_surface_t* after, TransitionSubtype sink,
              double p) {
    constexpr int kStrips = 40;
    constexpr double kNeck = 0.015;  // the funnel's width at the point
    SuckAxes axes{sink, double(w), double(h)};
    double len = axes.length(), breadth = axes.breadth();
    double bend = smoothstep(0, 0.45, p);
    double pull = std::pow(clamp01((p - 0.12) / 0.88), 1.7);
    double squeeze = 1 + 0.5 * bend;

    // Depths are distances from the sink edge as fractions of the length. The source at depth u is
    // drawn at (u - pull)^squeeze, where the funnel is widthAt() wide: the funnel stays put and the look
    // flows through it. The strips split what is still shown evenly, so none is spent on what has gone in.
    auto widthAt = [&](double depth) {
        double funnel = kNeck + (1 - kNeck) * smoothstep(0, 1, depth);
        return 1 - bend * (1 - funnel);
    };
    double shown = before ? std::pow(1 - pull, squeeze) : 0;
    double far = std::round(len - shown * len);  // where the old look ends, along the pull

    Painter paint(cr, w, h, before, after);
    std::vector<Box> newLook{axes.device(0, far, 0, breadth)};  // beside the strips too, in one fill
    // Where in the old look each strip boundary comes from, worked out once for both strips it bounds.
    std::vector<double> depthOf(kStrips + 1);
    for (int i = 0; i <= kStrips; ++i) depthOf[size_t(i)] = std::pow(shown * i / kStrips, 1 / squeeze) + pull;
    double covered = 0;  // by the strips
    bool whole = false;  // the new look under them all, rather than beside each
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; before && i < kStrips; ++i) {
            double top = shown * (i + 1) / kStrips, bottom = shown * i / kStrips;
            double a0 = std::round(len - top * len), a1 = std::round(len - bottom * len);
            if (a1 <= a0) continue;
            double side = std::round((1 - widthAt((top + bottom) / 2)) * breadth / 2);
            if (pass == 0) {
                covered += (a1 - a0) * std::max(0.0, breadth - 2 * side);
                continue;
            }
            Box left = whole ? Box{0, 0, 0, 0} : axes.device(a0, a1, 0, side);
            Box right = whole ? Box{0, 0, 0, 0} : axes.device(a0, a1, breadth - side, breadth);
            if (breadth - 2 * side <= 0) {
                // Squeezed to nothing: only the new look beside it.
                std::vector<Box> sides;
                for (Box b : {left, right})
                    if (!b.empty()) sides.push_back(b);
                if (!sides.empty()) paint.fill(after, sides, {});
                continue;
            }
            double u0 = depthOf[size_t(i)], u1 = depthOf[size_t(i + 1)];
            paint.mapBeside(before, axes.device(len - u1 * len, len - u0 * len, 0, breadth),
                            axes.device(a0, a1, side, breadth - side), after, left, right);
        }
        if (pass == 0) {
            // Once the strips cover less than half, the new look goes whole under them: whole rows
            // copy faster than the short pieces beside each strip. Only under an opaque old look,
            // so that the two never show through one another.
            whole =
                before && covered * 2 < len * breadth && cairo_image_surface_get_format(before) == CAIRO_FORMAT_RGB24;
            if (whole) newLook = {axes.device(0, len, 0, breadth)};
            paint.fill(after, newLook, {});
        }
    }
}

// The page curl works in a frame slanted a little from the bottom edge: `depth` runs along the unit
// normal (nx, ny) of the curl line, from the line (0) towards the bottom right corner, which lifts
// first; `along` runs along the line.

// The part of a convex poly where ax * x + ay * y <= c.
Poly clipTo(const Poly& poly, double ax, double ay, double c) {
    Poly out;
    for (size_t i = 0; i < poly.size(); ++i) {
        Pt a = poly[i], b = poly[(i + 1) % poly.size()];
        double da = c - (ax * a.x + ay * a.y), db = c - (ax * b.x + ay * b.y);
        if (da >= 0) out.push_back(a);
        if ((da < 0) != (db < 0)) {
            double t = da / (da - db);
            out.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
        }
    }
    return out;
}

struct CurlFrame {
    double nx, ny, line;
    double depth(Pt p) const { return p.x * nx + p.y * ny - line; }
    double along(Pt p) const { return p.x * ny - p.y * nx; }

    // The part of poly with lo <= depth <= hi.
    Poly cut(const Poly& poly, double lo, double hi) const {
        return clipTo(clipTo(poly, -nx, -ny, -(line + lo)), nx, ny, line + hi);
    }
    Poly before(const Poly& poly, double at) const { return clipTo(poly, ny, -nx, at); }
    Poly after(const Poly& poly, double at) const { return clipTo(poly, -ny, nx, -at); }

    // Moves every corner along the normal so that depths lo..hi land on to0..to1.
    Poly mapped(Poly poly, double lo, double hi, double to0, double to1) const {
        for (Pt& p : poly) {
            double d = depth(p), by = to0 + (d - lo) / (hi - lo) * (to1 - to0) - d;
            p = {p.x + by * nx, p.y + by * ny};
        }
        return poly;
    }

    // Where along the line the convex poly reaches depth d; false if it does not.
    bool spanAt(const Poly& poly, double d, double& lo, double& hi) const {
        lo = 1e18;
        hi = -1e18;
        for (size_t i = 0; i < poly.size(); ++i) {
            Pt a = poly[i], b = poly[(i + 1) % poly.size()];
            double da = depth(a) - d, db = depth(b) - d;
            if (da == 0) lo = std::min(lo, along(a)), hi = std::max(hi, along(a));
            if ((da < 0 && db > 0) || (da > 0 && db < 0)) {
                double t = da / (da - db), at = along({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
                lo = std::min(lo, at);
                hi = std::max(hi, at);
            }
        }
        return lo <= hi;
    }
};

Poly boxPoly(Box b) { return {{b.x0, b.y0}, {b.x1, b.y0}, {b.x1, b.y1}, {b.x0, b.y1}}; }

// The rect's part on one side of the line at depth `at`: above it (depth <= at) or below. The rows
// wholly on that side go as one box, which pixman copies fast; only the band that the slanted line
// crosses goes through the rasteriser.
void addSide(const CurlFrame& f, double w, double h, double at, bool above, std::vector<Box>& boxes,
             std::vector<Poly>& polys) {
    double yLeft = (f.line + at) / f.ny, yRight = (f.line + at - w * f.nx) / f.ny;
    double top = std::clamp(std::floor(std::min(yLeft, yRight)), 0.0, h);
    double bottom = std::clamp(std::ceil(std::max(yLeft, yRight)), 0.0, h);
    constexpr double kFar = 1e9;
    boxes.push_back(above ? Box{0, 0, w, top} : Box{0, bottom, w, h});
    polys.push_back(f.cut(boxPoly({0, top, w, bottom}), above ? -kFar : at, above ? at : kFar));
}

// The brightness of the back of the page on the roll, at angle theta (pi/2 at the roll's outer edge, pi
// where the page lies flat again): dim at the rim, with a highlight along the fold.
double paperShade(double theta) {
    double facing = std::max(0.0, -std::cos(theta));
    double glint = (theta - 0.78 * kPi) / (0.07 * kPi);
    return std::min(1.0, 0.6 + 0.32 * std::sqrt(facing) + 0.1 * std::exp(-glint * glint));
}

// The old page rolls around a cylinder of radius r lying along the curl line, which travels from the
// bottom right corner up and off the top. Above the line the page lies flat. On the roll, the part still
// facing the viewer darkens as it turns, and the back shows as shaded paper with a highlight along the
// fold; past the roll the back lies folded flat over the page. Beyond the roll the new look shows,
// shadowed along the rim. The roll goes in strips, each moved along the normal on its own; the facing
// part keeps the old look in place, which at this size reads the same as foreshortening it.
void drawCurl(cairo_t* cr, int width, int height, cairo_surface_t* before, cairo_surface_t* after, double p) {
    constexpr int kFacingStrips = 4;  // over the quarter turn still facing the viewer
    constexpr double kSlant = 0.13;   // radians
    double w = width, h = height, unit = h / 960;
    double e = 0.4 * p + 0.6 * smoothstep(0, 1, p);  // eased, but under way from the first frame
    double r = h * (0.06 + 0.05 * e);
    double deepest = w * std::sin(kSlant) + h * std::cos(kSlant);  // the bottom right corner
    CurlFrame f{std::sin(kSlant), std::cos(kSlant), deepest - e * (deepest + r)};
    Poly page = boxPoly({0, 0, w, h});

    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    Painter paint(cr, width, height, before, after);
    // The new look beyond the line, except where the roll will be drawn over it.
    auto newLook = [&] {
        std::vector<Box> boxes;
        std::vector<Poly> polys;
        addSide(f, w, h, 0, false, boxes, polys);
        paint.fill(after, boxes, polys);
    };
    if (!before) {
        newLook();
        return;
    }

    // Shades that change with depth go along the rows as ramps: ramp pixel j lies at depth
    // (j - kLead + 0.5) nx, and pixel (x, y) takes ramp pixel x + round(((y + 0.5) ny - line) / nx + kLead).
    constexpr int kLead = 2;
    const int rampLength = int(std::ceil(r / f.nx)) + 2 * kLead;
    const double rampSlope = f.ny / f.nx, rampOffset = -f.line / f.nx + kLead;
    auto rampDepth = [&](int j) { return (j - kLead + 0.5) * f.nx; };
    const double perRadius = 1 / r;

    // The old look: flat above the line, and on the roll still facing the viewer, darkening as it
    // turns; the back of the page goes over it where it lies there. The strips give its outline.
    std::vector<Poly> strips;
    for (int k = 0; k < kFacingStrips; ++k) {
        double t0 = kPi / 2 * k / kFacingStrips, t1 = kPi / 2 * (k + 1) / kFacingStrips;
        Poly part = f.cut(page, r * t0, r * t1);
        if (part.size() >= 3) strips.push_back(f.mapped(part, r * t0, r * t1, r * std::sin(t0), r * std::sin(t1)));
    }
    Band facing = paint.band(std::move(strips));
    // The back's outline, where the page's edges bend round the roll, goes in strips of about six pixels.
    const int backStrips = std::clamp(int(std::lround(r / 6)), 4, 14);
    strips.clear();
    for (int k = 0; k < backStrips; ++k) {
        double t0 = kPi / 2 * (1 + double(k) / backStrips), t1 = kPi / 2 * (1 + double(k + 1) / backStrips);
        Poly part = f.cut(page, r * t0, r * t1);
        if (part.size() >= 3) strips.push_back(f.mapped(part, r * t0, r * t1, r * std::sin(t0), r * std::sin(t1)));
    }
    Band back = paint.band(std::move(strips));
    paint.hideToo(facing);
    paint.hideToo(back);
    newLook();
    paint.unhideLast();
    paint.unhideLast();
    // Past the roll the page lies folded back flat, mirrored about the roll's middle, its far edges
    // darkened a little where it lies on the page; the old look under it need not be drawn.
    Poly flat = f.mapped(f.cut(page, kPi * r, 1e9), kPi * r, kPi * r + 1, 0, -1);
    Poly edge = flat;
    for (Pt& q : edge) q = {q.x - 2 * unit * f.nx, q.y - 2 * unit * f.ny};
    paint.hideUnder({flat});
    {
        std::vector<Box> boxes;
        std::vector<Poly> polys;
        addSide(f, w, h, 0, true, boxes, polys);
        paint.fill(before, boxes, polys);
    }
    {
        // Turned by t where the depth is r sin t: darkened by 0.45 (1 - cos t).
        constexpr int kSteps = 512;
        static const std::vector<double> byDepth = [] {
            std::vector<double> out(kSteps + 1);
            for (int i = 0; i <= kSteps; ++i) {
                double s = double(i) / kSteps;
                out[size_t(i)] = 0.45 * (1 - std::sqrt(1 - s * s));
            }
            return out;
        }();
        std::vector<double> darkness(static_cast<size_t>(rampLength));
        for (int j = 0; j < rampLength; ++j)
            darkness[size_t(j)] = byDepth[size_t(clamp01(rampDepth(j) * perRadius) * kSteps + 0.5)];
        paint.hideToo(back);
        paint.darkened(before, facing, darkness, rampSlope, rampOffset);
        paint.unhideLast();
    }
    // The flat part stays hidden until it is painted last; nothing in between reaches it.
    std::vector<Painter::Shade> shades;

    // The roll's shadow on the new look, darkest at the rim: as deep as the page is lifted, gone as
    // the roll leaves the top.
    double reach = r * 0.9;
    double lift = clamp01((deepest - f.line) / (r * kPi / 2)) * clamp01((f.line + r) / reach);
    // Two bands, the inner one as dark as two of the outer one over each other.
    double shadow = 0.2 * lift;
    shades.push_back({f.cut(page, r, r + reach / 2), 0, 0, 0, 1 - (1 - shadow) * (1 - shadow)});
    shades.push_back({f.cut(page, r + reach / 2, r + reach), 0, 0, 0, shadow});

    paint.tint(shades);
    // The back of the page, shaded by how far it has turned at each depth: one ramp along the rows.
    if (!back.polys.empty()) {
        // The shade as the page turns, by depth over the radius, worked out once.
        constexpr int kSteps = 512;
        static const std::vector<std::uint32_t> shades = [] {
            std::vector<std::uint32_t> out(kSteps + 1);
            auto byte = [](double v) { return std::uint32_t(std::lround(clamp01(v) * 255)); };
            for (int i = 0; i <= kSteps; ++i) {
                double shade = paperShade(kPi - std::asin(double(i) / kSteps));
                out[size_t(i)] = 0xFF000000u | byte(shade) << 16 | byte(shade) << 8 | byte(shade * 0.97);
            }
            return out;
        }();
        std::vector<std::uint32_t> pixels(static_cast<size_t>(rampLength));
        for (int j = 0; j < rampLength; ++j)
            pixels[size_t(j)] = shades[size_t(clamp01(rampDepth(j) * perRadius) * kSteps + 0.5)];
        paint.ramp(back, pixels, rampSlope, rampOffset);
    }
    // Smooth the rim where it stands against the new look.
    double lo, hi;
    if (f.spanAt(page, r * kPi / 2, lo, hi)) {
        Pt a{f.nx * (f.line + r) + f.ny * lo, f.ny * (f.line + r) - f.nx * lo};
        Pt b{f.nx * (f.line + r) + f.ny * hi, f.ny * (f.line + r) - f.nx * hi};
        paint.edge(a, b, 1.5 * unit, 0.5, 0.5, 0.5 * 0.97, 0.9);
    }

    if (flat.size() < 3) return;
    double shade = paperShade(kPi);
    paint.fillHidden(shade, shade, shade * 0.97, edge, 0.45, 0.45, 0.45 * 0.97);
}

bool opaque(cairo_surface_t* s) { return s && cairo_image_surface_get_format(s) == CAIRO_FORMAT_RGB24; }

PixelBox pixelBox(Box b) {
    if (b.empty()) return {};
    return {int(b.x0), int(b.y0), int(b.x1), int(b.y1)};
}

}  // namespace

PixelBox transitionOpaqueBox(int w, int h, cairo_surface_t* before, cairo_surface_t* after, TransitionType type,
                             TransitionSubtype subtype, double progress) {
    if (!after || w <= 0 || h <= 0) return {};
    double p = progress > 0 ? std::min(progress, 1.0) : 0.0;
    PixelBox whole{0, 0, w, h};
    if (p <= 0) return opaque(before) ? whole : PixelBox{};
    if (p >= 1) return opaque(after) ? whole : PixelBox{};
    switch (type) {
        case TransitionType::MoveIn:
        case TransitionType::Reveal:
        case TransitionType::Push: {
            Slide s = slideOf(w, h, before, after, type, subtype, p);
            bool top = opaque(s.top), under = opaque(s.under);
            if (top && under) return whole;
            if (top) return pixelBox(s.covered);
            if (under) return pixelBox(s.uncovered);
            return {};
        }
        // Without an old look the suck draws the new one whole.
        case TransitionType::Suck: return opaque(after) && (!before || opaque(before)) ? whole : PixelBox{};
        case TransitionType::Fade:
        case TransitionType::CurlUp: return opaque(after) && opaque(before) ? whole : PixelBox{};
    }
    return {};
}

void drawTransitionFrame(cairo_t* cr, int x, int y, int w, int h, cairo_surface_t* before, cairo_surface_t* after,
                         TransitionType type, TransitionSubtype subtype, double progress) {
    if (!cr || !after || w <= 0 || h <= 0) return;
    double p = progress > 0 ? std::min(progress, 1.0) : 0.0;  // also turns NaN into 0
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    Box whole{0, 0, double(w), double(h)};
    if (p <= 0) {
        paintAt(cr, before, 0, 0, whole);
    } else if (p >= 1) {
        paintAt(cr, after, 0, 0, whole);
    } else {
        switch (type) {
            case TransitionType::MoveIn:
            case TransitionType::Reveal:
            case TransitionType::Push: drawSliding(cr, w, h, before, after, type, subtype, p); break;
            case TransitionType::Fade: drawFade(cr, w, h, before, after, p); break;
            case TransitionType::Suck: drawSuck(cr, w, h, before, after, subtype, p); break;
            case TransitionType::CurlUp: drawCurl(cr, w, h, before, after, p); break;
        }
    }
    cairo_restore(cr);
}

}  // namespace zv
