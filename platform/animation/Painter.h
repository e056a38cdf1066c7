#pragma once
// Where the fade, the suck and the curl put their shapes: cairo's fills, or, when both looks are opaque
// (RGB24) and the target allows it, straight into the target's pixels (PixelTarget): the same pixels
// without cairo's cost for each short row. The curl's polygons are filled without antialiasing, which
// tiles exactly, and only its rim is smoothed, by coverage worked out here for both ways.
#include <cairo.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/animation/ColumnMap.h"
#include "platform/animation/TransitionPixels.h"
#include "platform/animation/TransitionShapes.h"
#include "platform/graphics/CairoHandles.h"

namespace zv::drawing {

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
    void hideUnder(const std::vector<Poly>& polys);
    // Paints the one shape hideUnder() was given in an opaque colour, with `rim` (a convex polygon)
    // in another where it reaches past it, and stops hiding: the shape's pixels are already known.
    void fillHidden(double r, double g, double b, const Poly& rim, double rr, double rg, double rb);

    // fill(), and fillHidden() in the same pass, where each row is written once: what the two leave when
    // nothing drawn between them reaches the hidden shape or the rim. The shape stays hidden for what
    // follows, with its pixels already written.
    void fillWithHidden(cairo_surface_t* src, const std::vector<Box>& boxes, const std::vector<Poly>& polys, double r,
                        double g, double b, const Poly& rim, double rr, double rg, double rb);

    // Boxes and convex polygons filled from `src` at its place, as one fill.
    void fill(cairo_surface_t* src, const std::vector<Box>& boxes, const std::vector<Poly>& polys);

    Band band(std::vector<Poly> polys);
    // While a band is drawn over later, what goes under it can be left out.
    void hideToo(const Band& band);
    void unhideLast();

    // A band filled as one shape from `ramp`, an opaque picture one row
    // high that runs along the rows: pixel (x, y) takes ramp pixel x + round(slope × (y + 0.5) + offset),
    // the ends repeated past it. For a shade that changes across slanted bands, at one span a row.
    void ramp(const Band& band, const std::vector<std::uint32_t>& pixels, double slope, double offset);

    // A band filled from the look `src` at its place and darkened by black
    // at an alpha that runs along the rows as ramp() takes its pixels: pixel (x, y) gets
    // alphas[x + round(slope × (y + 0.5) + offset)], the ends repeated past it.
    void darkened(cairo_surface_t* src, const Band& band, const std::vector<double>& alphas, double slope,
                  double offset);

    // A colour (unpremultiplied) at alpha `a` over a convex polygon.
    void tint(const Poly& poly, double r, double g, double b, double a);

    // A colour (unpremultiplied) at an alpha over a convex polygon, for each shade in turn: what tint()
    // one after another leaves, but swept once row by row. Thin strips tinted one at a time would each
    // fetch the rows' pixels again, and at a small size that costs more than the tinting.
    struct Shade {
        Poly poly;
        double r, g, b, a;
    };
    void tint(const std::vector<Shade>& shades);
    // fill() with each shade over what it writes inside the shade's polygon: in one pass where it
    // writes the pixels itself, so that a shadow's pixels are fetched and written once.
    void fillShaded(cairo_surface_t* src, const std::vector<Box>& boxes, const std::vector<Poly>& polys,
                    const std::vector<Shade>& shades);
    // What fillShaded() with both bands hidden, then darkened() from `darkSrc` over `under` with `over`
    // hidden, then ramp() over `over` leave (the two ramps laid alike): where the pixels are written
    // straight in, in one pass a row, without the hidden shape's pixels in the bands.
    void fillUnderRoll(cairo_surface_t* src, const std::vector<Box>& boxes, const std::vector<Poly>& polys,
                       const std::vector<Shade>& shades, cairo_surface_t* darkSrc, const Band& under,
                       const std::vector<double>& alphas, const Band& over, const std::vector<std::uint32_t>& pixels,
                       double slope, double offset);

    // The segment a-b, `width` wide with square ends, antialiased, in a colour at an alpha. Its coverage
    // is worked out here for both ways of drawing, so that they agree; cairo's stroker costs more than
    // the rest of a small frame.
    void edge(Pt a, Pt b, double width, double r, double g, double bl, double alpha);

    // The part `from` of src stretched onto the whole-pixel box `to`, nearest pixel: the strips move
    // every frame, and smoothing would double their cost.
    void map(cairo_surface_t* src, Box from, Box to);

    // map(), with `beside` filled at its place over the boxes on either side of `to` (either may be
    // empty): when they share its rows, each row in one go.
    void mapBeside(cairo_surface_t* src, Box from, Box to, cairo_surface_t* beside, Box left, Box right);

    // For what cairo draws in the middle of direct drawing (a mask, a pattern); direct drawing resumes afterwards.
    cairo_t* cairo();

private:
    // The row of `from` that row y of `to` shows, nearest pixel, as pixman picks on a tie.
    static int sourceRow(Box from, Box to, double sy, int y);
    // Each row of a band where it shows, with where on it a ramp of n pixels laid along the rows runs:
    // pieces(y, a, first, last, b, shift) for the shown part [a, b), of which ramp pixel x + shift lies
    // under each x of [first, last) and the ends are repeated past it.
    template <class F>
    void eachRampRow(const Band& band, int n, double slope, double offset, F&& pieces);
    // A one-row picture laid along the rows as ramp() reads it: nearest sampling at a pixel's centre
    // takes ramp pixel floor(x + 0.5 + slope (y + 0.5) + offset); the row follows y only as far as the
    // matrix must be invertible.
    static CairoPattern rampPattern(cairo_surface_t* ramp, double slope, double offset);
    Spans spansOf(const Poly& poly);
    // The rows of boxes and polygons as one shape, one span a row; false where two of them share a row.
    bool shapeRows(const std::vector<Box>& boxes, const std::vector<Poly>& polys, Spans& shape);
    struct ShadeRun {
        Spans spans;
        PixelTarget::Tint tint;
    };
    std::vector<ShadeRun> shadeRuns(const std::vector<Shade>& shades);
    // Row y's [a, b) copied from look, with the runs' tints over their parts of it.
    void copyShaded(int y, int a, int b, const PixelLook& look, const std::vector<ShadeRun>& runs);
    // The parts of [x0, x1) of row y that no hidden shape covers.
    template <class F>
    void shown(int y, int x0, int x1, F&& write) const;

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
    RowEdges rows_;                                // scratch for eachRowOf
    ColumnMap columns_;                            // scratch for map() and mapBeside()
    std::vector<std::pair<int, int>> rampRows_;    // scratch for band
    std::vector<std::uint8_t> coverage_;           // scratch for edge
    std::vector<std::uint16_t> keep_;              // scratch for darkened
    std::vector<std::uint16_t> alpha_;             // scratch for edge
};

}  // namespace zv::drawing
