/*
 * Draws filled boxes and polygons, tints, colour ramps, strokes and scaled pictures in one of two
 * ways: row by row straight into a pixel target while direct() holds, or through cairo otherwise.
 * In the direct way shapes become half-open spans of pixels, one per row, where a pixel belongs to
 * a shape if its centre lies inside. Spans kept in hidden_ are left out by the direct fills, tints
 * and ramps, so a caller names them with hideUnder, draws what lies around, and then paints them
 * with fillHidden. Strokes and scaled pictures take no notice of hidden_.
 */
#include "platform/animation/Painter.h"

#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <xmmintrin.h>
#include <emmintrin.h>
#endif

namespace zv::drawing {

// Splits the unhidden part of a band's row into what lies before the ramp, on it and after it.
// Pixel x reads ramp entry x + shift. With slope 0.5, offset -10 and y 4 the shift is floor(-7.25)
// = -8, so for n = 5 and a span 0..20 the pieces are 0..8, 8..13 and 13..20.
template <class F>
void Painter::eachRampRow(const Band& band, int n, double slope, double offset, F&& pieces) {
    for (size_t i = 0; i < band.rows.rows.size(); ++i) {
        int y = band.rows.firstRow + int(i);
        auto [x0, x1] = band.rows.rows[i];
        if (x1 <= x0) continue;
        int shift = floorInt(slope * (y + 0.5) + offset + 0.5);
        shown(y, x0, x1, [&](int a, int b) {
            // The second clamp starts from first, so a <= first <= last <= b holds even where the
            // ramp misses the span; the middle piece is then empty and one end takes the whole
            // span.
            int first = std::clamp(-shift, a, b), last = std::clamp(n - shift, first, b);
            pieces(y, a, first, last, b, shift);
        });
    }
}

// Calls write for the stretches of x0..x1 in row y that no hidden span covers, from left to right.
// With 20..40 and 30..50 hidden, 0..100 comes out as 0..20 and 50..100.
template <class F>
void Painter::shown(int y, int x0, int x1, F&& write) const {
    if (hidden_.empty()) return write(x0, x1);
    std::pair<int, int> cut[4];
    int n = 0;
    for (const Spans& h : hidden_) {
        int i = y - h.firstRow;
        if (i < 0 || i >= int(h.rows.size()) || h.rows[i].second <= h.rows[i].first || n == 4) continue;
        // In order of where they start; there are at most four.
        int k = n++;
        // An insertion sort by start. The sweep below moves only to the right, so it needs the
        // cuts in this order.
        for (; k > 0 && cut[k - 1].first > h.rows[i].first; --k) cut[k] = cut[k - 1];
        cut[k] = h.rows[i];
    }
    int at = x0;
    for (int k = 0; k < n && at < x1; ++k) {
        // A cut that ends at or before the current position lies under an earlier, longer one and
        // must not move the position back.
        if (cut[k].second <= at) continue;
        if (cut[k].first > at) write(at, std::min(x1, cut[k].first));
        at = std::max(at, cut[k].second);
    }
    if (at < x1) write(at, x1);
}

// Gives cairo the same ramp lookup as eachRampRow: at a pixel's centre the matrix yields x + 0.5 +
// slope * (y + 0.5) + offset, whose floor is x + shift. A change to the rounding in one of them
// has to be made in the other too.
CairoPattern Painter::rampPattern(cairo_surface_t* ramp, double slope, double offset) {
    cairo_matrix_t m;
    // The tiny y scale keeps the matrix invertible, which cairo demands of a pattern matrix; a
    // zero there would put the pattern in an error state. The ramp has a single row, and PAD
    // repeats it if y runs past its edge.
    cairo_matrix_init(&m, 1, 0, slope, 1.0 / 4096, offset, 0.5);
    CairoPattern pattern(cairo_pattern_create_for_surface(ramp));
    cairo_pattern_set_matrix(pattern.get(), &m);
    cairo_pattern_set_filter(pattern.get(), CAIRO_FILTER_NEAREST);
    cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);
    return pattern;
}

// Works in the shared scratch rows_, then copies the result into spans of its own, so that they
// outlast the next shape.
Spans Painter::spansOf(const Poly& poly) {
    Spans h;
    h.firstRow = rowsOf(poly, h_, rows_);
    h.rows.resize(rows_.size());
    spansOfRows(rows_, h.rows.data());
    return h;
}

// Replaces whatever was hidden before. The polygons are kept even without a pixel target, because
// fillHidden paints from them when it can't use the spans.
void Painter::hideUnder(const std::vector<Poly>& polys) {
    hidden_.clear();
    hiddenPolys_ = polys;
    if (!direct_) return;
    for (const Poly& poly : polys) {
        Spans h = spansOf(poly);
        if (!h.rows.empty()) hidden_.push_back(std::move(h));
    }
}

// Paints the rim in the second colour with the hidden shapes in the first on top, and ends the
// hiding. With a single hidden span set in the direct way, the rim is cut around the shape instead
// of being painted under it.
void Painter::fillHidden(double r, double g, double b, const Poly& rim, double rr, double rg, double rb) {
    if (direct() && hidden_.size() == 1) {
        PixelTarget::Tint fill = PixelTarget::tint(r, g, b, 1), outline = PixelTarget::tint(rr, rg, rb, 1);
        Spans shape = std::move(hidden_.front());
        hidden_.clear();
        auto spanAt = [&](int y) {
            int i = y - shape.firstRow;
            return i >= 0 && i < int(shape.rows.size()) ? shape.rows[size_t(i)] : std::pair{0, 0};
        };
        // With a rim row of 10..50 and a shape row of 12..48, the outline goes to 10..12 and
        // 48..50. Where the shape has nothing in a row, the rim takes all of it.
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
        // This has to come before the tints, which go through shown and would otherwise leave out
        // the very pixels meant to be painted.
        hidden_.clear();
        tint(rim, rr, rg, rb, 1);
        for (const Poly& poly : hiddenPolys_) tint(poly, r, g, b, 1);
    }
    hiddenPolys_.clear();
}

// Joins boxes and polygons into one set of spans. As that holds a single span per row, it returns
// false, with shape untouched, when two parts may share a row. If nothing reaches a row, it
// returns true with an empty shape.
bool Painter::shapeRows(const std::vector<Box>& boxes, const std::vector<Poly>& polys, Spans& shape) {
    int top = h_, bottom = 0;
    // Tests against the whole range taken so far, not against the parts themselves. After rows
    // 0..10 and 20..30, a part at 12..15 is refused although it would fit the gap.
    auto room = [&](int y0, int y1) {
        if (y1 <= y0) return true;
        bool apart = y1 <= top || y0 >= bottom || bottom <= top;
        top = std::min(top, y0), bottom = std::max(bottom, y1);
        return apart;
    };
    bool apart = true;
    for (const Box& box : boxes)
        if (!box.empty()) apart = apart && room(std::max(0, ceilInt(box.y0 - 0.5)), std::min(h_, ceilInt(box.y1 - 0.5)));
    std::vector<Spans> parts;
    for (const Poly& poly : polys) {
        parts.push_back(spansOf(poly));
        apart = apart && room(parts.back().firstRow, parts.back().firstRow + int(parts.back().rows.size()));
    }
    if (!apart) return false;
    shape = {};
    if (bottom <= top) return true;
    shape.firstRow = top;
    shape.rows.assign(size_t(bottom - top), {0, 0});
    for (const Box& box : boxes)
        eachRowOf(box, [&](int y, int x0, int x1) {
            // Box rows are cut to the range found above, which was already held to the surface's
            // height; without this the index could leave the vector.
            if (y >= top && y < bottom) shape.rows[size_t(y - top)] = {std::max(0, x0), std::min(w_, x1)};
        });
    for (const Spans& part : parts)
        for (size_t i = 0; i < part.rows.size(); ++i) shape.rows[size_t(part.firstRow - top) + i] = part.rows[i];
    return true;
}

// The direct way copies pixels at their own position and skips hidden spans. The cairo way adds
// all shapes to one path and fills it once, without regard to hidden_.
void Painter::fill(cairo_surface_t* src, const std::vector<Box>& boxes, const std::vector<Poly>& polys) {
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

// Takes strips listed in order along the band and works out one span per row across all of them.
// Without a pixel target only the polygons are kept, which is what the cairo branches draw from.
Band Painter::band(std::vector<Poly> polys) {
    Band b{std::move(polys), {}};
    if (!direct_) return b;
    // The rows any strip may reach.
    int lo = h_, hi = 0;
    for (const Poly& poly : b.polys) {
        if (poly.size() < 3) continue;
        double top = 1e300, bottom = -1e300;
        for (const Pt& p : poly) top = std::min(top, p.y), bottom = std::max(bottom, p.y);
        // Row y counts if its centre y + 0.5 lies between top and bottom: 2.3 to 5.7 gives rows 2
        // up to, but not including, 6.
        lo = std::min(lo, std::max(0, ceilInt(top - 0.5))), hi = std::max(hi, std::min(h_, ceilInt(bottom - 0.5)));
    }
    if (hi <= lo) return b;
    // A row's span over the strips runs between the outline's edges: an edge that a neighbouring strip
    // shares lies inside, and need not be walked.
    auto same = [](Pt p, Pt q) { return std::abs(p.x - q.x) < 1e-6 && std::abs(p.y - q.y) < 1e-6; };
    // Tells whether an edge also occurs in the other strip, in either direction, since neighbours
    // may run round their outlines in opposite ways.
    auto shares = [&](const Poly& other, Pt a, Pt c) {
        for (size_t i = 0; i < other.size(); ++i) {
            Pt p = other[i], q = other[i + 1 == other.size() ? 0 : i + 1];
            if ((same(a, q) && same(c, p)) || (same(a, p) && same(c, q))) return true;
        }
        return false;
    };
    const size_t n = size_t(hi - lo);
    rows_.reset(n);
    double *least = rows_.lo.data() - lo, *most = rows_.hi.data() - lo;
    for (size_t k = 0; k < b.polys.size(); ++k) {
        const Poly& poly = b.polys[k];
        if (poly.size() < 3) continue;
        for (size_t i = 0; i < poly.size(); ++i) {
            Pt a = poly[i], c = poly[i + 1 == poly.size() ? 0 : i + 1];
            // Only the strips directly before and after are searched, so the order of the polygons
            // matters.
            if (k > 0 && shares(b.polys[k - 1], a, c)) continue;
            if (k + 1 < b.polys.size() && shares(b.polys[k + 1], a, c)) continue;
            addEdgeRows(a, c, lo, hi, least, most);
        }
    }
    rampRows_.resize(n);
    spansOfRows(rows_, rampRows_.data());
    // Empty rows are trimmed at both ends only. One in the middle stays, because entry i has to
    // remain row firstRow + i.
    size_t top = 0, bottom = n;
    while (top < bottom && rampRows_[top].second <= rampRows_[top].first) ++top;
    while (bottom > top && rampRows_[bottom - 1].second <= rampRows_[bottom - 1].first) --bottom;
    if (bottom <= top) return b;
    b.rows.firstRow = lo + int(top);
    b.rows.rows.assign(rampRows_.begin() + std::ptrdiff_t(top), rampRows_.begin() + std::ptrdiff_t(bottom));
    return b;
}

// Adds a band's rows to those left out, for drawing that goes under it. An empty band adds
// nothing.
void Painter::hideToo(const Band& band) {
    if (direct_ && !band.rows.rows.empty()) hidden_.push_back(band.rows);
}

// Drops the set added last, whichever call added it, so pair it with a hideToo that did add one.
void Painter::unhideLast() {
    if (!hidden_.empty()) hidden_.pop_back();
}

// Paints the band with the colours in pixels, one entry per step in x, moved sideways by slope
// from row to row. Beyond either end the first or last colour carries on.
void Painter::ramp(const Band& band, const std::vector<std::uint32_t>& pixels, double slope, double offset) {
    if (band.polys.empty() || pixels.empty()) return;
    const int n = int(pixels.size());
    if (direct()) {
        // Wraps the vector as a picture one row high without copying it. The -y given to copyRow
        // below brings each surface row back to that row 0.
        const PixelLook ramp{reinterpret_cast<const unsigned char*>(pixels.data()), int(n * sizeof(std::uint32_t)), n,
                             1};
        const PixelLook* look = &ramp;
        auto solid = [](std::uint32_t p) {
            return PixelTarget::tint(((p >> 16) & 0xFF) / 255.0, ((p >> 8) & 0xFF) / 255.0, (p & 0xFF) / 255.0, 1);
        };
        // The ends' colours once, not for each row.
        const PixelTarget::Tint front = solid(pixels.front()), back = solid(pixels.back());
        eachRampRow(band, n, slope, offset, [&](int y, int a, int first, int last, int b, int shift) {
            if (first > a) direct_->tintRow(y, a, first, front);
            direct_->copyRow(y, first, last, *look, shift, -y);
            if (b > last) direct_->tintRow(y, last, b, back);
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

// Copies src into the band and lays black over it at the opacity in alphas, placed like the
// colours of ramp. The direct way does both in one pass, the cairo way draws the copy first and
// then a mask.
void Painter::darkened(cairo_surface_t* src, const Band& band, const std::vector<double>& alphas, double slope,
                       double offset) {
    const std::vector<Poly>& polys = band.polys;
    if (polys.empty() || alphas.empty()) return;
    int n = int(alphas.size());
    if (const PixelLook* look = direct() ? lookOf(src) : nullptr) {
        keep_.resize(alphas.size());
        // Holds how much of the look remains, in 256ths: alpha 0.25 gives 256 - 64 = 192. Alpha 0
        // gives 256, which wouldn't fit in a byte.
        for (size_t j = 0; j < alphas.size(); ++j) keep_[j] = std::uint16_t(256 - int(clamp01(alphas[j]) * 256 + 0.5));
        // Past the ramp's ends the look is darkened evenly: black over it at the end's alpha, in the
        // same pass as the copy, worked out once.
        const PixelTarget::Tint front = PixelTarget::tint(0, 0, 0, 1 - keep_.front() / 256.0),
                                back = PixelTarget::tint(0, 0, 0, 1 - keep_.back() / 256.0);
        eachRampRow(band, n, slope, offset, [&](int y, int a, int first, int last, int b, int shift) {
            auto darken = [&](int from, int to, const PixelTarget::Tint& t) {
                if (from >= to) return;
                if (t.alpha > 0)
                    direct_->copyTintRow(y, from, to, *look, t);
                else
                    direct_->copyRow(y, from, to, *look, 0, 0);
            };
            darken(a, first, front);
            // The pointer is moved to the entry that belongs to first. With shift -8 and a span
            // starting at 10, that is entry 2. The test keeps it from being formed where the ramp
            // misses the span.
            if (last > first) direct_->darkenRow(y, first, last, *look, keep_.data() + (first + shift));
            darken(last, b, back);
        });
        return;
    }
    fill(src, {}, polys);
    CairoSurface mask = CairoSurface::image(CAIRO_FORMAT_A8, n, 1);
    // Without a mask the copy stays in place undarkened.
    if (!mask) return;
    cairo_surface_flush(mask.get());
    unsigned char* bytes = cairo_image_surface_get_data(mask.get());
    for (int j = 0; j < n; ++j) bytes[j] = std::uint8_t(clamp01(alphas[size_t(j)]) * 255 + 0.5);
    cairo_surface_mark_dirty(mask.get());
    // PAD makes the mask reach without end, so the clip is what keeps the black inside the band;
    // restore takes the clip away again.
    cairo_save(cr_);
    for (const Poly& poly : polys) addPoly(cr_, poly);
    cairo_clip(cr_);
    cairo_set_source_rgb(cr_, 0, 0, 0);
    CairoPattern pattern = rampPattern(mask.get(), slope, offset);
    cairo_mask(cr_, pattern.get());
    cairo_restore(cr_);
}

void Painter::tint(const Poly& poly, double r, double g, double b, double a) {
    // Alphas up to 0.003 are under one step in 255 and are skipped. shadeRuns uses the same
    // limits, so both ways drop the same shades.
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

// Works out spans and tint of each usable shade beforehand, in the given order, which decides the
// result where shades overlap.
std::vector<Painter::ShadeRun> Painter::shadeRuns(const std::vector<Shade>& shades) {
    std::vector<ShadeRun> runs;
    runs.reserve(shades.size());
    for (const Shade& s : shades) {
        if (s.poly.size() < 3 || s.a <= 0.003) continue;
        ShadeRun run{spansOf(s.poly), PixelTarget::tint(s.r, s.g, s.b, s.a)};
        if (!run.spans.rows.empty()) runs.push_back(std::move(run));
    }
    return runs;
}

// Goes row by row over all shades instead of shade by shade. Within a row the list order is kept,
// so overlaps come out as if the shades were drawn one after another.
void Painter::tint(const std::vector<Shade>& shades) {
    if (!direct()) {
        for (const Shade& s : shades) tint(s.poly, s.r, s.g, s.b, s.a);
        return;
    }
    std::vector<ShadeRun> runs = shadeRuns(shades);
    int top = h_, bottom = 0;
    for (const ShadeRun& run : runs) {
        top = std::min(top, run.spans.firstRow);
        bottom = std::max(bottom, run.spans.firstRow + int(run.spans.rows.size()));
    }
    for (int y = top; y < bottom; ++y)
        for (const ShadeRun& run : runs) {
            int i = y - run.spans.firstRow;
            if (i < 0 || i >= int(run.spans.rows.size())) continue;
            auto [x0, x1] = run.spans.rows[size_t(i)];
            if (x1 > x0) shown(y, x0, x1, [&](int s, int e) { direct_->tintRow(y, s, e, run.tint); });
        }
}

// Copies a..b of one row with the shades already on it. If at most four shades touch the stretch
// and none overlap, it goes out as one list of plain and tinted pieces; otherwise it is copied and
// then tinted.
void Painter::copyShaded(int y, int a, int b, const PixelLook& look, const std::vector<ShadeRun>& runs) {
    struct Piece {
        int s, e;
        const PixelTarget::Tint* tint;
    } pieces[4];
    int n = 0;
    for (const ShadeRun& run : runs) {
        int i = y - run.spans.firstRow;
        if (i < 0 || i >= int(run.spans.rows.size())) continue;
        int s = std::max(a, run.spans.rows[size_t(i)].first), e = std::min(b, run.spans.rows[size_t(i)].second);
        if (e <= s) continue;
        // A fifth shade doesn't fit in pieces. The -1 passes the n == 0 test below and makes apart
        // false, which leads to the copy-then-tint way.
        if (n == 4) {
            n = -1;
            break;
        }
        pieces[n++] = {s, e, &run.tint};
    }
    if (n == 0) return direct_->copyRow(y, a, b, look, 0, 0);
    // In order of where they start; where they overlap, each tint goes over the copy in turn.
    bool apart = n > 0;
    for (int k = 1; apart && k < n; ++k)
        for (int j = k; j > 0 && pieces[j - 1].s > pieces[j].s; --j) std::swap(pieces[j - 1], pieces[j]);
    for (int k = 1; apart && k < n; ++k) apart = pieces[k].s >= pieces[k - 1].e;
    if (!apart) {
        direct_->copyRow(y, a, b, look, 0, 0);
        // Starts again from runs, since pieces may be incomplete or sorted by now, and overlapping
        // tints need the list order.
        for (const ShadeRun& run : runs) {
            int i = y - run.spans.firstRow;
            if (i < 0 || i >= int(run.spans.rows.size())) continue;
            int s = std::max(a, run.spans.rows[size_t(i)].first), e = std::min(b, run.spans.rows[size_t(i)].second);
            if (e > s) direct_->tintRow(y, s, e, run.tint);
        }
        return;
    }
    // Four tinted pieces with a plain one before, between and after them make nine at most. Shades
    // at 10..20 and 50..60 in 0..100 give five.
    PixelTarget::Piece row[9];
    int m = 0, at = a;
    for (int k = 0; k < n; ++k) {
        if (pieces[k].s > at) row[m++] = {at, pieces[k].s, look.row(y)};
        row[m++] = {pieces[k].s, pieces[k].e, look.row(y), pieces[k].tint};
        at = pieces[k].e;
    }
    if (at < b) row[m++] = {at, b, look.row(y)};
    direct_->piecesRow(y, row, m);
}

// Fills like fill and puts the shades on in the same pass. Here they land only on pixels the boxes
// and polygons cover, while the first branch paints them whole, so shades should stay within those
// shapes for both to agree.
void Painter::fillShaded(cairo_surface_t* src, const std::vector<Box>& boxes, const std::vector<Poly>& polys,
                         const std::vector<Shade>& shades) {
    const PixelLook* look = direct() ? lookOf(src) : nullptr;
    if (!look) {
        fill(src, boxes, polys);
        tint(shades);
        return;
    }
    std::vector<ShadeRun> runs = shadeRuns(shades);
    auto copy = [&](int y, int x0, int x1) {
        shown(y, x0, x1, [&](int a, int b) { copyShaded(y, a, b, *look, runs); });
    };
    for (const Box& b : boxes)
        if (!b.empty()) eachRowOf(b, copy);
    for (const Poly& poly : polys) eachRowOf(poly, h_, rows_, copy);
}

// Draws a smooth-edged straight stroke from a to b that ends squarely at both points. Each pixel's
// coverage is estimated from its centre's distance across and along the line.
void Painter::edge(Pt a, Pt b, double width, double r, double g, double bl, double alpha) {
    double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
    // Written as negations so that a NaN length or width is turned away as well.
    if (!(length > 0) || !(width > 0) || alpha <= 0) return;
    // A pixel counts as one wide, so a centre further from the line than half the width plus 0.5
    // gets no coverage.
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
    // In the direct way alpha is part of the coverage, on a scale to 256. The mask holds bare
    // coverage to 255, and cairo applies alpha through the source colour at the end.
    const float scale = straight ? float(std::clamp(alpha, 0.0, 1.0) * 256) : 255.0f;
    const float half = float(width / 2), fuy = float(uy), fux = float(ux), flength = float(length);
    const double perUy = 1 / uy;
    for (int y = y0; y < y1; ++y) {
        double py = y + 0.5 - a.y;
        // The pixels of this row that the stroke's sides, widened by a pixel, pass over, found with a
        // pixel to spare on either side: what lies further off is covered by nothing (alpha 0) and
        // stays as it is.
        int from = x0, to = x1;
        // On a nearly level line perUy is huge or infinite, so the whole width of the box is
        // walked instead.
        if (std::abs(uy) > 1e-9) {
            // Solves for the x at which the distance across equals reach on either side. For an
            // upright stroke of width 2 at x = 10, reach is 1.5, c0 and c1 are 8 and 11, and
            // pixels 7 up to 13 are walked.
            double c0 = (ux * py - reach) * perUy + a.x - 0.5, c1 = (ux * py + reach) * perUy + a.x - 0.5;
            from = std::max(x0, floorInt(std::min(c0, c1)) - 1), to = std::min(x1, ceilInt(std::max(c0, c1)) + 2);
        }
        if (to <= from) continue;
        // How much of each pixel the band of the stroke covers (a pixel-wide box against it), and
        // near the ends how much the stretch between them does; both change by a fixed step.
        double px = from + 0.5 - a.x;
        float across = float(px * -uy + py * ux), along = float(px * ux + py * uy);
        std::uint8_t* bytes = straight ? nullptr : maskData + size_t(y - y0) * size_t(maskStride) + (from - x0);
        // The distance along changes evenly over the row, so its values at both ends bound it.
        // Rows that stay half a pixel clear of a and b skip the end factor.
        bool nearEnds = std::min({along, along + fux * float(to - from)}) < 0.5f ||
                        std::max({along, along + fux * float(to - from)}) > flength - 0.5f;
        int x = from;
#if defined(__SSE2__)
        // Four pixels at a time, by the same float steps as one at a time below.
        const __m128 steps = _mm_setr_ps(0, 1, 2, 3), vHalf = _mm_set1_ps(half), vUy = _mm_set1_ps(fuy),
                     vUx = _mm_set1_ps(fux), vAcross = _mm_set1_ps(across), vAlong = _mm_set1_ps(along),
                     vLength = _mm_set1_ps(flength), vScale = _mm_set1_ps(scale), plus = _mm_set1_ps(0.5f),
                     minus = _mm_set1_ps(-0.5f), zero = _mm_setzero_ps(), one = _mm_set1_ps(1);
        for (; x + 4 <= to; x += 4) {
            __m128 k = _mm_add_ps(_mm_set1_ps(float(x - from)), steps);
            __m128 d = _mm_sub_ps(vAcross, _mm_mul_ps(vUy, k));
            __m128 c = _mm_sub_ps(_mm_min_ps(_mm_add_ps(d, vHalf), plus), _mm_max_ps(_mm_sub_ps(d, vHalf), minus));
            c = _mm_min_ps(_mm_max_ps(c, zero), one);
            if (nearEnds) {
                __m128 l = _mm_add_ps(vAlong, _mm_mul_ps(vUx, k));
                // Flipping the sign bit with -0.0f gives -l, as in the one-pixel loop.
                __m128 e = _mm_sub_ps(_mm_min_ps(_mm_sub_ps(vLength, l), plus), _mm_max_ps(_mm_xor_ps(l, _mm_set1_ps(-0.0f)), minus));
                c = _mm_mul_ps(c, _mm_min_ps(_mm_max_ps(e, zero), one));
            }
            __m128i v = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(c, vScale), plus));
            // Signed 16-bit lanes hold the full 256 of the direct scale; the mask's values are
            // narrowed once more, to bytes.
            v = _mm_packs_epi32(v, v);
            if (straight)
                _mm_storel_epi64(reinterpret_cast<__m128i*>(alpha_.data() + (x - from)), v);
            else {
                int four = _mm_cvtsi128_si32(_mm_packus_epi16(v, v));
                std::memcpy(bytes + (x - from), &four, 4);
            }
        }
#endif
        for (; x < to; ++x) {
            float k = float(x - from);
            float d = across - fuy * k;
            // The overlap of the pixel's -0.5..0.5 with the stroke's band. With half = 1 and d =
            // 1.25 it is 0.5 - 0.25 = 0.25, and further out it turns negative and is clamped to 0.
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

// Scales the from part of src onto to, taking the nearest source pixel. With from 0..200 and to
// 100..200, sx is 2 and the centre of pixel 150 reads 2 * 150.5 - 200 = 101.
void Painter::map(cairo_surface_t* src, Box from, Box to) {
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

// Draws map's picture with beside showing at its own position to the left and right. Only the
// outer bounds go to the row writers, so left must end where to begins and right must start where
// to ends.
void Painter::mapBeside(cairo_surface_t* src, Box from, Box to, cairo_surface_t* beside, Box left, Box right) {
    auto sameRows = [&](Box b) { return b.empty() || (b.y0 == to.y0 && b.y1 == to.y1); };
    const PixelLook* look = direct() ? lookOf(src) : nullptr;
    const PixelLook* besideLook = direct() ? lookOf(beside) : nullptr;
    // A single pass needs both looks and side boxes with exactly the same top and bottom as to;
    // otherwise sides and picture are drawn one after the other.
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
    // Rows go in pairs, with an odd last one on its own: 3..8 is drawn as 3-4, 5-6 and then 7.
    for (; y + 2 <= y1; y += 2)
        direct_->mapTwoRowsBeside(y, columns_, *look, sourceRow(from, to, sy, y), sourceRow(from, to, sy, y + 1),
                                  *besideLook, first, last);
    if (y < y1) direct_->mapRowBeside(y, columns_, *look, sourceRow(from, to, sy, y), *besideLook, first, last);
}

// Finds the source row under the centre of row y. The small subtraction sends a value exactly on a
// boundary to the row above: with both boxes starting at 0, sy 2 and y 3, 7 becomes row 6.
int Painter::sourceRow(Box from, Box to, double sy, int y) {
    return floorInt(from.y0 + (y + 0.5 - to.y0) * sy - 1.0 / 65536);
}

// Hands the pixel target back before giving out the context, so that cairo drawing follows the
// direct writes; the flag keeps later calls from doing it again.
cairo_t* Painter::cairo() {
    if (direct_ && !handedBack_) {
        direct_->handBack();
        handedBack_ = true;
    }
    return cr_;
}
}  // namespace zv::drawing
