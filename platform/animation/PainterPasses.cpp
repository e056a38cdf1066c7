// The curl's two passes a row: each pixel of the new look and of the old look written once, with
// what lies over it (the shadow, the roll's bands, the folded part and its rim) worked in as it goes.
#include <algorithm>
#include <cmath>

#include "platform/animation/Painter.h"

namespace zv::drawing {

namespace {

// Row y's span of spans, or an empty one.
[[gnu::always_inline]] inline std::pair<int, int> spanAt(const Spans& spans, int y) {
    // Rows above or below the spans, and rows whose span is inverted, all come back as {0, 0}, so
    // callers need only one test for "nothing here": second <= first.
    int i = y - spans.firstRow;
    if (i < 0 || i >= int(spans.rows.size())) return {0, 0};
    auto span = spans.rows[size_t(i)];
    return span.second > span.first ? span : std::pair{0, 0};
}

}  // namespace

// Works out, for each row, a list of side-by-side pieces (new look, darkened old look, ramp) and
// hands them to piecesRow() in one go. When the pixels can't be written directly, or the shape
// doesn't come down to one span a row, the same picture is built layer by layer.
void Painter::fillUnderRoll(cairo_surface_t* src, const std::vector<Box>& boxes, const std::vector<Poly>& polys,
                            const std::vector<Shade>& shades, cairo_surface_t* darkSrc, const Band& under,
                            const std::vector<double>& alphas, const Band& over,
                            const std::vector<std::uint32_t>& pixels, double slope, double offset) {
    // One hidden shape at most, because the row loop cuts a single span out of the bands. lookOf()
    // gives null for a surface that is not one of the painter's two looks, which also leads to the
    // layered way.
    const PixelLook* look = direct() && hidden_.size() <= 1 ? lookOf(src) : nullptr;
    const PixelLook* dark = look ? lookOf(darkSrc) : nullptr;
    Spans shape;
    // The ramps must not be empty: their first and last entries are read below for the parts
    // beyond their ends.
    if (!dark || alphas.empty() || pixels.empty() || !shapeRows(boxes, polys, shape)) {
        // The order matters: both bands are left out of the shaded fill, then only `over` is left
        // out while `under` is darkened, and `over` is painted last. Each hideToo() has its
        // unhideLast(), so the caller's own hidden shape is still in place at the end.
        hideToo(under);
        hideToo(over);
        fillShaded(src, boxes, polys, shades);
        unhideLast();
        unhideLast();
        hideToo(over);
        darkened(darkSrc, under, alphas, slope, offset);
        unhideLast();
        ramp(over, pixels, slope, offset);
        return;
    }
    const Spans none;
    const Spans& hidden = hidden_.empty() ? none : hidden_.front();
    std::vector<ShadeRun> runs = shadeRuns(shades);
    keep_.resize(alphas.size());
    // The share of the look that stays, in 256ths: alpha 0.25 gives 256 - 64 = 192, alpha 0 gives
    // 256. That last value doesn't fit in a byte, hence the 16-bit entries.
    for (size_t j = 0; j < alphas.size(); ++j) keep_[j] = std::uint16_t(256 - int(clamp01(alphas[j]) * 256 + 0.5));
    const int darkLength = int(alphas.size()), rampLength = int(pixels.size());
    // The end tints are taken back from the rounded shares (192 gives 0.25 again), not from the
    // alphas, so that the repeated ends rest on the same rounding as the ramp between them.
    const PixelTarget::Tint darkFront = PixelTarget::tint(0, 0, 0, 1 - keep_.front() / 256.0),
                            darkBack = PixelTarget::tint(0, 0, 0, 1 - keep_.back() / 256.0);
    const std::uint32_t rampFront = pixels.front() | 0xFF000000u, rampBack = pixels.back() | 0xFF000000u;
    // The rows any of the three shapes reaches. With all of them empty, top stays h_ and bottom 0,
    // and the loop doesn't run.
    int top = h_, bottom = 0;
    for (const Spans* spans : {static_cast<const Spans*>(&shape), &under.rows, &over.rows})
        if (!spans->rows.empty())
            top = std::min(top, spans->firstRow), bottom = std::max(bottom, spans->firstRow + int(spans->rows.size()));
    // Room enough for any row: at most three band parts, each cut in two by the hidden shape and
    // in three by the ramp's ends, make 18, and four shades with the bands between them cut the
    // new look into at most 11. A higher limit on shades must be weighed against this size.
    PixelTarget::Piece pieces[48];
    for (int y = std::max(0, top); y < std::min(h_, bottom); ++y) {
        auto n = spanAt(shape, y), a = spanAt(under.rows, y), b = spanAt(over.rows, y);
        const std::uint32_t* newRow = look->row(y);
        bool hasA = a.second > a.first, hasB = b.second > b.first;
        if (!hasA && !hasB) {
            // Most rows: the new look alone, shadowed or not.
            bool plain = true;
            for (const ShadeRun& run : runs) {
                auto span = spanAt(run.spans, y);
                plain = plain && span.second <= span.first;
            }
            if (plain) {
                if (n.second > n.first) {
                    pieces[0] = {n.first, n.second, newRow};
                    direct_->piecesRow(y, pieces, 1);
                }
                continue;
            }
        }
        auto f = spanAt(hidden, y);
        // Rounded once a row, so a slanted ramp moves by whole pixels: with slope 0.5 and offset
        // 3, row 4 gives floor(5.75) = 5 and row 5 gives floor(6.25) = 6, and pixel 10 takes
        // entries 15 and 16.
        const int shift = floorInt(slope * (y + 0.5) + offset + 0.5);
        const std::uint32_t* darkRow = dark->row(y);
        int m = 0;
        // The shades over this row, in order; where they overlap, tinted one by one after the copy.
        std::pair<int, int> shaded[4];
        const PixelTarget::Tint* tints[4];
        int k = 0;
        bool overlap = false;
        for (const ShadeRun& run : runs) {
            auto span = spanAt(run.spans, y);
            if (span.second <= span.first) continue;
            // A fifth shade on the row doesn't fit the arrays, so the row is treated as
            // overlapping and tinted after the copy, from `runs` itself.
            if (k == 4) {
                overlap = true;
                break;
            }
            // Insertion by left end. newLook() walks the shades from left to right, and the
            // overlap test below may compare neighbours only because of this order.
            int j = k++;
            for (; j > 0 && shaded[j - 1].first > span.first; --j) shaded[j] = shaded[j - 1], tints[j] = tints[j - 1];
            shaded[j] = span, tints[j] = &run.tint;
        }
        for (int j = 1; j < k; ++j) overlap = overlap || shaded[j].first < shaded[j - 1].second;
        // Adds the new look's part of [x0, x1), split at the shades: 0 to 100 with a shade over 20
        // to 40 becomes plain, tinted and plain pieces. With overlapping shades it stays one plain
        // piece.
        auto newLook = [&](int x0, int x1) {
            x0 = std::max(x0, n.first), x1 = std::min(x1, n.second);
            if (x1 <= x0) return;
            int at = x0;
            for (int j = 0; j < k && !overlap; ++j) {
                int s0 = std::max(at, shaded[j].first), s1 = std::min(x1, shaded[j].second);
                if (s1 <= s0) continue;
                if (s0 > at) pieces[m++] = {at, s0, newRow};
                pieces[m++] = {s0, s1, newRow, tints[j]};
                at = s1;
            }
            if (at < x1) pieces[m++] = {at, x1, newRow};
        };
        // Part of a band where the hidden shape is not, with where on it the ramps run.
        auto band = [&](int x0, int x1, bool back) {
            auto piece = [&](int s0, int s1) {
                if (s1 <= s0) return;
                int length = back ? rampLength : darkLength;
                // Splits the stretch into before, on and past the ramp. Eight entries at shift -10
                // over [5, 30) give first = 10 and last = 18: [5, 10) repeats the front, [18, 30)
                // the back. Clamping `last` from `first` up keeps the three in order even when the
                // ramp lies wholly to one side.
                int first = std::clamp(-shift, s0, s1), last = std::clamp(length - shift, first, s1);
                if (back) {
                    if (first > s0) pieces[m++] = {s0, first, nullptr, nullptr, rampFront};
                    if (last > first) pieces[m++] = {first, last, pixels.data() + shift};
                    if (s1 > last) pieces[m++] = {last, s1, nullptr, nullptr, rampBack};
                } else {
                    if (first > s0) pieces[m++] = {s0, first, darkRow, darkFront.alpha > 0 ? &darkFront : nullptr};
                    if (last > first) pieces[m++] = {first, last, darkRow, nullptr, 0, keep_.data() + shift};
                    if (s1 > last) pieces[m++] = {last, s1, darkRow, darkBack.alpha > 0 ? &darkBack : nullptr};
                }
            };
            if (f.second <= f.first || f.second <= x0 || f.first >= x1) return piece(x0, x1);
            piece(x0, f.first);
            piece(f.second, x1);
        };
        // The bands' parts in order: the back over the part still facing the viewer.
        struct Part {
            int x0, x1;
            bool back;
        } parts[3];
        int p = 0;
        // Touching or overlapping bands are cut so that no pixel is in two parts: `under` at [10,
        // 50) and `over` at [30, 40) give [10, 30) dark, [30, 40) ramp and [40, 50) dark.
        if (hasA && hasB && b.first <= a.second && a.first <= b.second) {
            if (a.first < b.first) parts[p++] = {a.first, b.first, false};
            parts[p++] = {b.first, b.second, true};
            if (a.second > b.second) parts[p++] = {b.second, a.second, false};
        } else {
            if (hasA) parts[p++] = {a.first, a.second, false};
            if (hasB) parts[p++] = {b.first, b.second, true};
            if (p == 2 && parts[1].x0 < parts[0].x0) std::swap(parts[0], parts[1]);
        }
        // Sweeps from left to right, with the new look filling the gaps before, between and after
        // the parts. The extreme limits are harmless, as newLook() clips to the shape's span.
        int at = std::numeric_limits<int>::min();
        for (int j = 0; j < p; ++j) {
            newLook(at, parts[j].x0);
            band(parts[j].x0, parts[j].x1, parts[j].back);
            at = parts[j].x1;
        }
        newLook(at, std::numeric_limits<int>::max());
        direct_->piecesRow(y, pieces, m);
        // Overlapping shades must go on one after another in their given order, since each blends
        // with what the last one left. Pieces with another source or with `keep` belong to the
        // bands and are passed over.
        if (overlap)
            for (const ShadeRun& run : runs) {
                auto span = spanAt(run.spans, y);
                for (int j = 0; j < m; ++j)
                    if (pieces[j].src == newRow && !pieces[j].keep) {
                        int s0 = std::max(pieces[j].x0, span.first), s1 = std::min(pieces[j].x1, span.second);
                        if (s1 > s0) direct_->tintRow(y, s0, s1, run.tint);
                    }
            }
    }
}

void Painter::fillWithHidden(cairo_surface_t* src, const std::vector<Box>& boxes, const std::vector<Poly>& polys,
                            double r, double g, double b, const Poly& rim, double rr, double rg, double rb) {
    // Exactly one hidden shape is needed, as its span is the one given the flat colour.
    const PixelLook* look = direct() && hidden_.size() == 1 ? lookOf(src) : nullptr;
    Spans shape;
    if (look && !shapeRows(boxes, polys, shape)) look = nullptr;
    if (!look) {
        // Layer by layer; the shape stays hidden for what follows.
        fill(src, boxes, polys);
        // fillHidden() ends the hiding, so the lists are copied first and put back afterwards.
        std::vector<Spans> hidden = hidden_;
        std::vector<Poly> hiddenPolys = hiddenPolys_;
        fillHidden(r, g, b, rim, rr, rg, rb);
        hidden_ = std::move(hidden), hiddenPolys_ = std::move(hiddenPolys);
        return;
    }
    const Spans& flat = hidden_.front();
    Spans outline = spansOf(rim);
    const std::uint32_t fill = PixelTarget::tint(r, g, b, 1).colour, edge = PixelTarget::tint(rr, rg, rb, 1).colour;
    auto rowsEnd = [](const Spans& spans) { return spans.firstRow + int(spans.rows.size()); };
    int top = h_, bottom = 0;
    for (const Spans* spans : {static_cast<const Spans*>(&shape), &flat, static_cast<const Spans*>(&outline)})
        if (!spans->rows.empty()) top = std::min(top, spans->firstRow), bottom = std::max(bottom, rowsEnd(*spans));
    for (int y = std::max(0, top); y < std::min(h_, bottom); ++y) {
        auto s = spanAt(shape, y), f = spanAt(flat, y), e = spanAt(outline, y);
        bool noFlat = f.second <= f.first, noRim = e.second <= e.first;
        PixelTarget::Piece pieces[5];
        int m = 0;
        const std::uint32_t* src = look->row(y);
        auto add = [&](int x0, int x1, const std::uint32_t* from, std::uint32_t colour) {
            if (x1 > x0) pieces[m++] = {x0, x1, from, nullptr, colour};
        };
        if (noFlat && noRim) {
            add(s.first, s.second, src, 0);
            direct_->piecesRow(y, pieces, m);
            continue;
        }
        // The common rows: the hidden shape and its rim one stretch together, the look on either side.
        if (noFlat || noRim || (e.first <= f.second && f.first <= e.second)) {
            // An empty span is {0, 0} and would pull the minimum to 0, so it is kept out of the
            // union. With the shape at [20, 40) and the rim at [15, 30), the stretch is [15, 40):
            // rim to 20, then the shape's colour; add() drops the empty rest.
            int c0 = noRim ? f.first : noFlat ? e.first : std::min(e.first, f.first);
            int c1 = noRim ? f.second : noFlat ? e.second : std::max(e.second, f.second);
            add(s.first, std::min(s.second, c0), src, 0);
            if (noFlat) {
                add(c0, c1, nullptr, edge);
            } else {
                add(c0, f.first, nullptr, edge);
                add(f.first, f.second, nullptr, fill);
                add(f.second, c1, nullptr, edge);
            }
            add(std::max(s.first, c1), s.second, src, 0);
            direct_->piecesRow(y, pieces, m);
            continue;
        }
        // Where the hidden shape lies its colour, where only the rim does the rim's, elsewhere in the
        // shape the look: each stretch between the spans' ends takes the first of these it is in.
        int ends[6] = {s.first, s.second, f.first, f.second, e.first, e.second}, n = 0, cut[6];
        for (int v : ends) {
            int k = n++;
            for (; k > 0 && cut[k - 1] > v; --k) cut[k] = cut[k - 1];
            cut[k] = v;
        }
        auto in = [](std::pair<int, int> span, int x) { return x >= span.first && x < span.second; };
        for (int k = 0; k + 1 < n; ++k) {
            int x0 = cut[k], x1 = cut[k + 1];
            if (x1 <= x0) continue;
            PixelTarget::Piece p{x0, x1};
            if (in(f, x0))
                p.colour = fill;
            else if (in(e, x0))
                p.colour = edge;
            else if (in(s, x0))
                p.src = src;
            else
                continue;
            // Joins a stretch to the one before when both show the same thing, as when the look's
            // span ends in the middle of the hidden shape.
            PixelTarget::Piece* last = m ? &pieces[m - 1] : nullptr;
            if (last && last->x1 == x0 && last->src == p.src && last->colour == p.colour)
                last->x1 = x1;
            else
                pieces[m++] = p;
        }
        direct_->piecesRow(y, pieces, m);
    }
}

}  // namespace zv::drawing
