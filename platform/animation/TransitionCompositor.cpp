// How each transition is drawn. Every step is a cairo fill of a pixel-aligned box from a surface pattern
// (whole-pixel offsets or one affine map per strip), so pixman's fast paths do the pixel work. The two
// looks never overlap: each pixel shows the one on top there, which keeps progress 0 exactly the old look
// and progress 1 exactly the new one even for layers with transparent parts.
#include "platform/animation/TransitionCompositor.h"

#include <algorithm>
#include <cmath>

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

// Paints the part `from` of src stretched onto `to`. A `to` given upside down (y1 < y0) flips the part.
// Nearest sampling: the strips move every frame, so smoothing would cost more than it shows.
void paintMapped(cairo_t* cr, cairo_surface_t* src, Box from, Box to) {
    if (to.x1 == to.x0 || to.y1 == to.y0) return;
    double sx = (from.x1 - from.x0) / (to.x1 - to.x0);
    double sy = (from.y1 - from.y0) / (to.y1 - to.y0);
    cairo_matrix_t m;
    cairo_matrix_init(&m, sx, 0, 0, sy, from.x0 - to.x0 * sx, from.y0 - to.y0 * sy);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(src);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
    addBox(cr, {std::min(to.x0, to.x1), std::min(to.y0, to.y1), std::max(to.x0, to.x1), std::max(to.y0, to.y1)});
    cairo_fill(cr);
}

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

// `top` moved by the whole-pixel offset (ox, oy) over `under`, which shows only where `top` left the
// rectangle uncovered (one band along the side it moved away from).
void drawSlide(cairo_t* cr, int w, int h, cairo_surface_t* top, double ox, double oy, cairo_surface_t* under,
               double ux, double uy) {
    Box covered{std::max(0.0, ox), std::max(0.0, oy), std::min<double>(w, w + ox), std::min<double>(h, h + oy)};
    Box uncovered{0, 0, double(w), double(h)};
    if (ox > 0) uncovered.x1 = ox;
    else if (ox < 0) uncovered.x0 = w + ox;
    else if (oy > 0) uncovered.y1 = oy;
    else if (oy < 0) uncovered.y0 = h + oy;
    else uncovered = {0, 0, 0, 0};
    paintAt(cr, under, ux, uy, uncovered);
    paintAt(cr, top, ox, oy, covered);
}

void drawSliding(cairo_t* cr, int w, int h, cairo_surface_t* before, cairo_surface_t* after, TransitionType type,
                 TransitionSubtype subtype, double p) {
    int mx, my;
    motionOf(subtype, mx, my);
    double size = mx ? w : h;
    double moved = std::round(size * p);
    double toGo = moved - size;  // where the new look still is, relative to its place
    switch (type) {
        case TransitionType::MoveIn: drawSlide(cr, w, h, after, mx * toGo, my * toGo, before, 0, 0); break;
        case TransitionType::Reveal: drawSlide(cr, w, h, before, mx * moved, my * moved, after, 0, 0); break;
        default: drawSlide(cr, w, h, after, mx * toGo, my * toGo, before, mx * moved, my * moved); break;
    }
}

// The new look over the old at alpha p. Exact wherever the new look is opaque (any layer with a
// background) and for a layer shown for the first time; under transparent parts of the new look the old
// one stays until the end. A true blend of both over the backdrop needs an intermediate surface and
// costs twice as much.
void drawFade(cairo_t* cr, int w, int h, cairo_surface_t* before, cairo_surface_t* after, double p) {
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
    double len = axes.length(), breadth = axes.breadth(), mid = breadth / 2;
    double bend = smoothstep(0, 0.45, p);
    double pull = std::pow(clamp01((p - 0.12) / 0.88), 1.7);
    double squeeze = 1 + 0.5 * bend;

    // Distances from the sink edge, as fractions of the length: the source at u is drawn at depth(u - pull),
    // where the funnel is widthAt(depth) wide. The funnel stays put; the look flows through it.
    auto depth = [&](double d) { return std::pow(d, squeeze); };
    auto widthAt = [&](double dd) {
        double funnel = kNeck + (1 - kNeck) * smoothstep(0, 1, dd);
        return 1 - bend * (1 - funnel);
    };
    auto row = [&](double d) { return std::round(len - depth(d) * len); };

    if (before) {
        for (int i = 0; i < kStrips; ++i) {
            double u0 = double(i) / kStrips, u1 = double(i + 1) / kStrips;
            double d0 = u0 - pull, d1 = u1 - pull;
            if (d1 <= 0) continue;  // swallowed already
            if (d0 < 0) {
                u0 = pull;
                d0 = 0;
            }
            double a0 = row(d1), a1 = row(d0);
            if (a1 <= a0) continue;
            double half = std::round(widthAt(depth((d0 + d1) / 2)) * mid);
            if (half <= 0) continue;
            paintMapped(cr, before, axes.device(len - u1 * len, len - u0 * len, 0, breadth),
                        axes.device(a0, a1, mid - half, mid + half));
        }
    }
    // The new look everywhere the strips are not, in one fill.
    cairo_set_source_surface(cr, after, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_FAST);
    double far = before ? row(std::max(0.0, 1 - pull)) : len;
    addBox(cr, axes.device(0, far, 0, breadth));
    for (int i = 0; before && i < kStrips; ++i) {
        double d0 = std::max(0.0, double(i) / kStrips - pull), d1 = double(i + 1) / kStrips - pull;
        if (d1 <= 0) continue;
        double a0 = row(d1), a1 = row(d0);
        if (a1 <= a0) continue;
        double half = std::round(widthAt(depth((d0 + d1) / 2)) * mid);
        if (half <= 0) {
            addBox(cr, axes.device(a0, a1, 0, breadth));
            continue;
        }
        addBox(cr, axes.device(a0, a1, 0, mid - half));
        addBox(cr, axes.device(a0, a1, mid + half, breadth));
    }
    cairo_fill(cr);
}

// A point, and a small convex polygon (a box cut by two lines has at most six corners).
struct Pt {
    double x, y;
};
struct Poly {
    Pt pts[8];
    int n = 0;
};

Poly boxPoly(Box b) {
    Poly p;
    p.pts[0] = {b.x0, b.y0};
    p.pts[1] = {b.x1, b.y0};
    p.pts[2] = {b.x1, b.y1};
    p.pts[3] = {b.x0, b.y1};
    p.n = 4;
    return p;
}

// The page curl's frame: `depth` runs along the unit normal of the curl line, from the line (0)
// towards the bottom edge, which lifts first.
struct CurlFrame {
    double nx, ny, line;
    double depth(Pt p) const { return p.x * nx + p.y * ny - line; }
    Pt moved(Pt p, double by) const { return {p.x + by * nx, p.y + by * ny}; }

    // The part of poly with lo <= depth <= hi.
    Poly cut(const Poly& poly, double lo, double hi) const {
        Poly out = poly;
        for (int side = 0; side < 2; ++side) {
            Poly in = out;
            out.n = 0;
            for (int i = 0; i < in.n; ++i) {
                Pt a = in.pts[i], b = in.pts[(i + 1) % in.n];
                double da = side ? hi - depth(a) : depth(a) - lo;
                double db = side ? hi - depth(b) : depth(b) - lo;
                if (da >= 0) out.pts[out.n++] = a;
                if ((da < 0) != (db < 0)) {
                    double t = da / (da - db);
                    out.pts[out.n++] = {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
                }
            }
        }
        return out;
    }

    // Moves every corner along the normal so that depths lo..hi land on to0..to1.
    Poly mapped(Poly poly, double lo, double hi, double to0, double to1) const {
        for (int i = 0; i < poly.n; ++i) {
            double d = depth(poly.pts[i]);
            double t = hi > lo ? (d - lo) / (hi - lo) : 0;
            poly.pts[i] = moved(poly.pts[i], to0 + t * (to1 - to0) - d);
        }
        return poly;
    }
};

void addPoly(cairo_t* cr, const Poly& poly, double dx = 0, double dy = 0) {
    if (poly.n < 3) return;
    cairo_move_to(cr, poly.pts[0].x + dx, poly.pts[0].y + dy);
    for (int i = 1; i < poly.n; ++i) cairo_line_to(cr, poly.pts[i].x + dx, poly.pts[i].y + dy);
    cairo_close_path(cr);
}

// Paints src at its place on one side of the line at `at`: above it (depth <= at) or below. The rows
// wholly on that side go as one box, which pixman copies fast; only the band that the slanted line
// crosses goes through the polygon rasteriser.
void paintSide(cairo_t* cr, cairo_surface_t* src, const CurlFrame& f, double w, double h, double at, bool above) {
    if (!src) return;
    double yLeft = (f.line + at) / f.ny, yRight = (f.line + at - w * f.nx) / f.ny;
    double top = std::clamp(std::floor(std::min(yLeft, yRight)), 0.0, h);
    double bottom = std::clamp(std::ceil(std::max(yLeft, yRight)), 0.0, h);
    constexpr double kFar = 1e9;
    cairo_set_source_surface(cr, src, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_FAST);
    addBox(cr, above ? Box{0, 0, w, top} : Box{0, bottom, w, h});
    addPoly(cr, f.cut(boxPoly({0, top, w, bottom}), above ? -kFar : at, above ? at : kFar));
    cairo_fill(cr);
}

// The brightness of the back of the page on the roll, at angle theta (pi/2 at the roll's outer edge, pi
// where the page lies flat again): dim at the rim, with a highlight along the fold.
double paperShade(double theta) {
    double facing = -std::cos(theta);
    double glint = (theta - 0.8 * kPi) / (0.07 * kPi);
    return std::min(1.0, 0.6 + 0.32 * std::sqrt(facing) + 0.1 * std::exp(-glint * glint));
}

void fillPaper(cairo_t* cr, const Poly& poly, double shade) {
    if (poly.n < 3) return;
    cairo_set_source_rgb(cr, shade, shade, shade * 0.97);
    addPoly(cr, poly);
    cairo_fill(cr);
}

// A soft shadow band over rect ∩ {from <= depth <= to} (or to..from), dark at `from`.
void fillShadow(cairo_t* cr, const CurlFrame& f, Poly page, double from, double to, double alpha) {
    if (alpha <= 0.003) return;
    Poly band = f.cut(page, std::min(from, to), std::max(from, to));
    if (band.n < 3) return;
    double x0 = (f.line + from) * f.nx, y0 = (f.line + from) * f.ny;
    double x1 = (f.line + to) * f.nx, y1 = (f.line + to) * f.ny;
    cairo_pattern_t* g = cairo_pattern_create_linear(x0, y0, x1, y1);
    cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, alpha);
    cairo_pattern_add_color_stop_rgba(g, 0.4, 0, 0, 0, alpha * 0.4);
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0);
    cairo_set_source(cr, g);
    cairo_pattern_destroy(g);
    addPoly(cr, band);
    cairo_fill(cr);
}

// The old page rolls around a cylinder lying along a slightly slanted line near the bottom edge, which
// travels up and off the top. Above the roll the page lies flat; past it, its back lies over the page,
// light grey and casting a soft shadow; below the roll the new look shows, shadowed along the curl line.
// The roll is drawn in strips: the part still facing the viewer from the old look, darkening as it turns,
// the back as shaded paper with a highlight along the fold.
void drawCurl(cairo_t* cr, int wi, int hi, cairo_surface_t* before, cairo_surface_t* after, double p) {
    constexpr int kStrips = 32;      // over the half turn of the roll
    constexpr double kSlant = 0.22;  // radians; the bottom right corner lifts first
    double w = wi, h = hi;
    double e = 0.4 * p + 0.6 * smoothstep(0, 1, p);  // eased, but under way from the first frame
    double r = h * (0.06 + 0.05 * e);
    double deepest = w * std::sin(kSlant) + h * std::cos(kSlant);  // the bottom right corner
    CurlFrame f{std::sin(kSlant), std::cos(kSlant), deepest - e * (deepest + r)};
    Poly page = boxPoly({0, 0, w, h});

    paintSide(cr, before, f, w, h, 0, true);
    paintSide(cr, after, f, w, h, 0, false);
    if (!before) return;

    // The roll's shadow on the new look: as deep as the page is lifted, gone as the roll leaves the top.
    double reach = r * 0.8;
    double curled = deepest - f.line;
    double lift = clamp01(curled / (r * kPi / 2)) * clamp01((f.line + r) / reach);
    fillShadow(cr, f, page, r, r + reach, 0.55 * lift);

    for (int k = 0; k < kStrips; ++k) {
        double t0 = kPi * k / kStrips, t1 = kPi * (k + 1) / kStrips;
        Poly part = f.cut(page, r * t0, r * t1);
        if (part.n < 3) continue;
        double b0 = r * std::sin(t0), b1 = r * std::sin(t1);
        // Each strip reaches a pixel under the one before it, so no seam shows between them.
        Poly shown = f.mapped(part, r * t0, r * t1, b0 + (b0 > b1 ? 1 : -1), b1);
        if (t1 <= kPi / 2) {
            cairo_set_source_surface(cr, before, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_FAST);
            addPoly(cr, shown);
            cairo_fill_preserve(cr);
            cairo_set_source_rgba(cr, 0, 0, 0, 0.5 * (1 - std::cos((t0 + t1) / 2)));
            cairo_fill(cr);
        } else {
            fillPaper(cr, shown, paperShade((t0 + t1) / 2));
        }
    }

    // Past the roll the page lies folded back flat, mirrored about the roll's middle.
    Poly back = f.cut(page, kPi * r, 1e9);
    if (back.n < 3) return;
    Poly flat = f.mapped(back, kPi * r, kPi * r + 1, 1, 0);
    double unit = h / 960;
    for (double k : {3.0, 7.0, 12.0}) {
        cairo_set_source_rgba(cr, 0, 0, 0, 0.06);
        addPoly(cr, flat, -f.nx * k * unit, -f.ny * k * unit);
        cairo_fill(cr);
    }
    fillPaper(cr, flat, paperShade(kPi));
}

}  // namespace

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
