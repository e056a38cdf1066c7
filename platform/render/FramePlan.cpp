// Boxes are whole device pixels. A view's box (where it may draw) is rounded outwards; an opaque box
// (pixels it surely covers) inwards, so antialiased edges never count as covering. A view is taken to
// draw inside its bounds; the clip of a partly hidden view only removes what an opaque view drawn
// later paints over anyway, so it is exact whatever the view draws.
#include "platform/render/FramePlan.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/animation/TransitionCompositor.h"
#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

namespace zv {
namespace {

struct RegionRelease {
    void operator()(cairo_region_t* r) const { cairo_region_destroy(r); }
};
using Region = std::unique_ptr<cairo_region_t, RegionRelease>;

struct IntBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    IntBox intersected(const IntBox& o) const {
        IntBox r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
        return r.empty() ? IntBox{} : r;
    }
    IntBox united(const IntBox& o) const {
        if (empty()) return o;
        if (o.empty()) return *this;
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
    long long area() const { return empty() ? 0 : (long long)(x1 - x0) * (y1 - y0); }
    cairo_rectangle_int_t rect() const { return {x0, y0, x1 - x0, y1 - y0}; }
};

bool axisAligned(const cairo_matrix_t& m) { return m.xy == 0 && m.yx == 0; }

// The device-space bounding box of a rectangle, in doubles.
void deviceExtent(const cairo_matrix_t& m, double x0, double y0, double x1, double y1, double out[4]) {
    double xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
    out[0] = out[1] = 1e300;
    out[2] = out[3] = -1e300;
    for (int i = 0; i < 4; ++i) {
        double x = xs[i], y = ys[i];
        cairo_matrix_transform_point(&m, &x, &y);
        out[0] = std::min(out[0], x), out[1] = std::min(out[1], y);
        out[2] = std::max(out[2], x), out[3] = std::max(out[3], y);
    }
}

int clampInt(double v) { return int(std::clamp(v, -1e9, 1e9)); }

IntBox outerBox(const cairo_matrix_t& m, const Rect& r) {
    if (r.empty()) return {};
    double e[4];
    deviceExtent(m, r.x, r.y, r.maxX(), r.maxY(), e);
    return IntBox{clampInt(std::floor(e[0])), clampInt(std::floor(e[1])), clampInt(std::ceil(e[2])),
                  clampInt(std::ceil(e[3]))};
}

// Only meaningful for axis-aligned matrices.
IntBox innerBox(const cairo_matrix_t& m, double x0, double y0, double x1, double y1) {
    if (x1 <= x0 || y1 <= y0) return {};
    double e[4];
    deviceExtent(m, x0, y0, x1, y1, e);
    // A hair of slack, so that a box whose edge lands on a pixel edge keeps that pixel.
    IntBox b{clampInt(std::ceil(e[0] - 1e-6)), clampInt(std::ceil(e[1] - 1e-6)), clampInt(std::floor(e[2] + 1e-6)),
             clampInt(std::floor(e[3] + 1e-6))};
    return b.empty() ? IntBox{} : b;
}

bool invertible(const cairo_matrix_t& m) {
    double det = m.xx * m.yy - m.xy * m.yx;
    return std::isfinite(det) && det != 0 && std::isfinite(m.x0) && std::isfinite(m.y0);
}

cairo_matrix_t placed(const cairo_matrix_t& parent, const PresentedState& s) {
    // The same steps, in the same order, as translating and transforming a cairo context.
    cairo_matrix_t m = parent;
    cairo_matrix_translate(&m, s.center.x, s.center.y);
    if (!s.transform.isIdentity()) {
        const Transform& t = s.transform;
        cairo_matrix_t tm;
        cairo_matrix_init(&tm, t.a, t.b, t.c, t.d, t.tx, t.ty);
        cairo_matrix_multiply(&m, &tm, &m);
    }
    cairo_matrix_translate(&m, -s.bounds.width / 2 - s.bounds.x, -s.bounds.height / 2 - s.bounds.y);
    return m;
}

bool backgroundIsOpaque(const View& view) {
    const Color& bg = view.backgroundColor();
    // Pictures not decoded yet are not decoded just to find out.
    if (bg.pattern) return bg.pattern->isDecoded() && bg.pattern->isOpaque();
    return bg.alpha >= 1;
}

}  // namespace

struct FramePlan::Work {
    std::vector<IntBox> own, subtree, opaque;
    IntBox clipOuter, clipInner;  // what ancestors' clips leave: at most, and surely
    bool clipExact = true;        // false under a clip that is not an axis-aligned box
};

FramePlan::FramePlan(View& root, const cairo_matrix_t& rootMatrix, const Options& options) : options_(options) {
    Work work;
    work.clipOuter = work.clipInner = {0, 0, options.width, options.height};
    visit(root, rootMatrix, !options.placeRoot, false, work);
    size_t n = views_.size();
    IntBox screen{0, 0, options.width, options.height};

    // coveredFrom(i): what the views from i on cover. Copies are made only where a view adds to it.
    std::vector<Region> regions;
    regions.emplace_back(cairo_region_create());
    std::vector<size_t> from(n + 1, 0);
    for (size_t i = n; i-- > 0;) {
        from[i] = from[i + 1];
        if (work.opaque[i].empty()) continue;
        Region r(cairo_region_copy(regions[from[i + 1]].get()));
        cairo_rectangle_int_t rect = work.opaque[i].rect();
        cairo_region_union_rectangle(r.get(), &rect);
        regions.push_back(std::move(r));
        from[i] = regions.size() - 1;
    }
    auto covers = [&](size_t at, const IntBox& box) {
        if (box.empty()) return true;
        cairo_rectangle_int_t rect = box.rect();
        return cairo_region_contains_rectangle(regions[from[at]].get(), &rect) == CAIRO_REGION_OVERLAP_IN;
    };

    std::vector<size_t> open;  // ancestors of the view at hand, innermost last
    std::vector<bool> clipped(n, false);
    for (size_t i = 0; i < n; ++i) {
        while (!open.empty() && views_[open.back()].last < i) open.pop_back();
        bool ancestorClipped = std::any_of(open.begin(), open.end(), [&](size_t a) { return clipped[a]; });
        PlannedView& v = views_[i];
        open.push_back(i);
        v.covered = covers(v.last + 1, work.subtree[i]);
        if (v.covered) continue;
        v.lookCovered = covers(i + 1, work.own[i]);
        if (ancestorClipped) continue;
        // Clip off what is painted over later, when that is a good part of the view.
        cairo_region_t* above = regions[from[v.last + 1]].get();
        if (cairo_region_is_empty(above)) continue;
        Region hidden(cairo_region_copy(above));
        cairo_rectangle_int_t box = work.subtree[i].rect();
        cairo_region_intersect_rectangle(hidden.get(), &box);
        long long hiddenArea = 0;
        for (int k = 0; k < cairo_region_num_rectangles(hidden.get()); ++k) {
            cairo_rectangle_int_t r;
            cairo_region_get_rectangle(hidden.get(), k, &r);
            hiddenArea += (long long)r.width * r.height;
        }
        if (hiddenArea * 4 < work.subtree[i].area()) continue;
        cairo_rectangle_int_t whole = screen.rect();
        Region shows(cairo_region_create_rectangle(&whole));
        cairo_region_subtract(shows.get(), above);
        for (int k = 0; k < cairo_region_num_rectangles(shows.get()); ++k) {
            cairo_rectangle_int_t r;
            cairo_region_get_rectangle(shows.get(), k, &r);
            v.clip.push_back(r);
        }
        clipped[i] = true;
    }

    cairo_rectangle_int_t whole = screen.rect();
    Region bare(cairo_region_create_rectangle(&whole));
    cairo_region_subtract(bare.get(), regions[from[0]].get());
    for (int k = 0; k < cairo_region_num_rectangles(bare.get()); ++k) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(bare.get(), k, &r);
        uncovered_.push_back(r);
    }
}

void FramePlan::visit(View& view, const cairo_matrix_t& parent, bool isUnplacedRoot, bool inGroup, Work& work) {
    const Options& o = options_;
    auto& running = view.runningTransition();
    if (!o.model) {
        if (view.animation() && view.animation()->finishedAt(o.now)) view.animation().reset();
        if (running && running->finishedAt(o.now)) running.reset();
    }
    PlannedView entry;
    entry.view = &view;
    entry.state = o.model ? view.modelState() : view.presentedState(o.now);
    if (isUnplacedRoot) {
        // A snapshot draws the root's own look as it is, whatever its alpha.
        entry.state.alpha = 1;
        entry.matrix = parent;
    } else {
        if (view.hidden() || entry.state.alpha <= 0) return;
        entry.matrix = placed(parent, entry.state);
    }
    if (!invertible(entry.matrix)) return;  // nothing of it can show
    if (o.record) {
        view.presentedMatrix = entry.matrix;
        view.presentedFrame = o.frameId;
    }
    entry.snapshots = !o.model && running != nullptr;
    size_t index = views_.size();
    views_.push_back(entry);

    const Rect& b = entry.state.bounds;
    const cairo_matrix_t& m = entry.matrix;
    bool group = inGroup || entry.state.alpha < 1;
    IntBox own = outerBox(m, b).intersected(work.clipOuter);
    IntBox opaque;
    if (!group && axisAligned(m) && work.clipExact) {
        if (entry.snapshots) {
            cairo_surface_t* after = running->after();
            int w = after ? cairo_image_surface_get_width(after) : 0;
            int h = after ? cairo_image_surface_get_height(after) : 0;
            PixelBox p = transitionOpaqueBox(w, h, running->before(), after, running->transition().type,
                                             running->transition().subtype, running->progressAt(o.now));
            cairo_matrix_t pixels = m;
            cairo_matrix_translate(&pixels, b.x, b.y);
            cairo_matrix_scale(&pixels, 1 / o.scale, 1 / o.scale);
            if (!p.empty()) opaque = innerBox(pixels, p.x0, p.y0, p.x1, p.y1);
        } else if (backgroundIsOpaque(view) || view.contentIsOpaque()) {
            opaque = innerBox(m, b.x, b.y, b.maxX(), b.maxY());
        }
        opaque = opaque.intersected(work.clipInner);
    }
    work.own.push_back(own);
    work.subtree.push_back(own);
    work.opaque.push_back(opaque);

    if (!entry.snapshots) {
        IntBox outer = work.clipOuter, inner = work.clipInner;
        bool exact = work.clipExact;
        if (view.clipsToBounds()) {
            work.clipOuter = work.clipOuter.intersected(outerBox(m, b));
            if (axisAligned(m))
                work.clipInner = work.clipInner.intersected(innerBox(m, b.x, b.y, b.maxX(), b.maxY()));
            else
                work.clipExact = false;
        }
        for (const auto& child : view.subviews()) {
            size_t childIndex = views_.size();
            visit(*child, m, false, group, work);
            if (childIndex < views_.size()) work.subtree[index] = work.subtree[index].united(work.subtree[childIndex]);
        }
        work.clipOuter = outer;
        work.clipInner = inner;
        work.clipExact = exact;
    }
    views_[index].last = views_.size() - 1;
}

}  // namespace zv
