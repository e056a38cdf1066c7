// The page curl: the old page rolls up from the bottom right corner and away over the new look.
// Shades that change across the curl's slanted bands are ramps along the rows, one span a row.
#include <cmath>
#include <vector>

#include "platform/animation/Painter.h"
#include "platform/animation/TransitionKinds.h"

namespace zv::drawing {
namespace {

constexpr double kPi = 3.14159265358979323846;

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
void drawCurl(cairo_t* cr, const TransitionLooks& looks, TransitionSubtype, double p) {
    int width = looks.w, height = looks.h;
    cairo_surface_t *before = looks.before, *after = looks.after;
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
    // The new look beyond the line; with nothing shown before, that is all.
    std::vector<Box> newBoxes;
    std::vector<Poly> newPolys;
    addSide(f, w, h, 0, false, newBoxes, newPolys);
    if (!before) {
        paint.fill(after, newBoxes, newPolys);
        return;
    }
    // The roll's shadow on the new look, darkest at the rim: as deep as the page is lifted, gone as
    // the roll leaves the top. Two bands, the inner one as dark as two of the outer one over each other.
    double reach = r * 0.9;
    double lift = clamp01((deepest - f.line) / (r * kPi / 2)) * clamp01((f.line + r) / reach);
    double shadow = 0.2 * lift;
    std::vector<Painter::Shade> shades;
    shades.push_back({f.cut(page, r, r + reach / 2), 0, 0, 0, 1 - (1 - shadow) * (1 - shadow)});
    shades.push_back({f.cut(page, r + reach / 2, r + reach), 0, 0, 0, shadow});

    // Shades that change with depth go along the rows as ramps: ramp pixel j lies at depth
    // (j - kLead + 0.5) nx, and pixel (x, y) takes ramp pixel x + round(((y + 0.5) ny - line) / nx + kLead).
    constexpr int kLead = 2;
    const int rampLength = int(std::ceil(r / f.nx)) + 2 * kLead;
    const double rampSlope = f.ny / f.nx, rampOffset = -f.line / f.nx + kLead;
    auto rampDepth = [&](int j) { return (j - kLead + 0.5) * f.nx; };
    const double perRadius = 1 / r;

    // The old look: flat above the line, and on the roll still facing the viewer, darkening as it
    // turns; the back of the page goes over it where it lies there. The strips give its outline.
    // The strips' angles and their sines, which do not change from frame to frame, worked out once:
    // angles[n][k] for the k-th of n strips over the quarter turn past the facing one.
    constexpr int kMostBackStrips = 14;
    struct Angles {
        double t[kMostBackStrips + 1][kMostBackStrips + 1], sine[kMostBackStrips + 1][kMostBackStrips + 1];
    };
    static const Angles facingAngles = [] {
        Angles a{};
        for (int k = 0; k <= kFacingStrips; ++k) {
            a.t[0][k] = kPi / 2 * k / kFacingStrips;
            a.sine[0][k] = std::sin(a.t[0][k]);
        }
        return a;
    }();
    static const Angles backAngles = [] {
        Angles a{};
        for (int n = 1; n <= kMostBackStrips; ++n)
            for (int k = 0; k <= n; ++k) {
                a.t[n][k] = kPi / 2 * (1 + double(k) / n);
                a.sine[n][k] = std::sin(a.t[n][k]);
            }
        return a;
    }();
    auto stripsOf = [&](const Angles& angles, int n, int count) {
        std::vector<Poly> strips;
        strips.reserve(size_t(count));
        for (int k = 0; k < count; ++k) {
            double t0 = angles.t[n][k], t1 = angles.t[n][k + 1];
            Poly part = f.cut(page, r * t0, r * t1);
            if (part.size() >= 3)
                strips.push_back(f.mapped(part, r * t0, r * t1, r * angles.sine[n][k], r * angles.sine[n][k + 1]));
        }
        return strips;
    };
    Band facing = paint.band(stripsOf(facingAngles, 0, kFacingStrips));
    // The back's outline, where the page's edges bend round the roll, goes in strips of about six pixels.
    const int backStrips = std::clamp(int(std::lround(r / 6)), 4, kMostBackStrips);
    Band back = paint.band(stripsOf(backAngles, backStrips, backStrips));
    // Past the roll the page lies folded back flat, mirrored about the roll's middle, its far edges
    // darkened a little where it lies on the page; the old look under it need not be drawn.
    Poly flat = f.mapped(f.cut(page, kPi * r, 1e9), kPi * r, kPi * r + 1, 0, -1);
    Poly edge = flat;
    for (Pt& q : edge) q = {q.x - 2 * unit * f.nx, q.y - 2 * unit * f.ny};
    paint.hideUnder({flat});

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
    // The back of the page, shaded by how far it has turned at each depth: one ramp along the rows. The
    // shade as the page turns, by depth over the radius, worked out once.
    static const std::vector<std::uint32_t> paper = [] {
        std::vector<std::uint32_t> out(kSteps + 1);
        auto byte = [](double v) { return std::uint32_t(std::lround(clamp01(v) * 255)); };
        for (int i = 0; i <= kSteps; ++i) {
            double shade = paperShade(kPi - std::asin(double(i) / kSteps));
            out[size_t(i)] = 0xFF000000u | byte(shade) << 16 | byte(shade) << 8 | byte(shade * 0.97);
        }
        return out;
    }();
    // Both ramps, by depth over the radius.
    std::vector<double> darkness(static_cast<size_t>(rampLength));
    std::vector<std::uint32_t> pixels(static_cast<size_t>(rampLength));
    for (int j = 0; j < rampLength; ++j) {
        size_t step = size_t(int(clamp01(rampDepth(j) * perRadius) * kSteps + 0.5));
        darkness[size_t(j)] = byDepth[step], pixels[size_t(j)] = paper[step];
    }
    // The new look, shadowed, and over it the roll: the old look still facing the viewer, darkening as
    // it turns, and the back of the page over that.
    paint.fillUnderRoll(after, newBoxes, newPolys, shades, before, facing, darkness, back, pixels, rampSlope,
                        rampOffset);
    {
        // The old look above the line, and the folded part, shaded as paper lying flat, in the same
        // pass: nothing drawn later reaches it or its rim, which lie above the line too.
        std::vector<Box> boxes;
        std::vector<Poly> polys;
        addSide(f, w, h, 0, true, boxes, polys);
        double shade = paperShade(kPi);
        if (flat.size() >= 3)
            paint.fillWithHidden(before, boxes, polys, shade, shade, shade * 0.97, edge, 0.45, 0.45, 0.45 * 0.97);
        else
            paint.fill(before, boxes, polys);
    }
    // Smooth the rim where it stands against the new look.
    double lo, hi;
    if (f.spanAt(page, r * kPi / 2, lo, hi)) {
        Pt a{f.nx * (f.line + r) + f.ny * lo, f.ny * (f.line + r) - f.nx * lo};
        Pt b{f.nx * (f.line + r) + f.ny * hi, f.ny * (f.line + r) - f.nx * hi};
        paint.edge(a, b, 1.5 * unit, 0.5, 0.5, 0.5 * 0.97, 0.9);
    }
}

}  // namespace

// Above the curl line the old look shows, beyond it the new one.
constinit const TransitionKind kCurlTransition{drawCurl, opaqueWhereBothLooksAre};

}  // namespace zv::drawing
