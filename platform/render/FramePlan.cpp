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
    if (m.xy == 0 && m.yx == 0) {
        double ax = m.xx * x0 + m.x0, bx = m.xx * x1 + m.x0, ay = m.yy * y0 + m.y0, by = m.yy * y1 + m.y0;
        out[0] = std::min(ax, bx), out[2] = std::max(ax, bx), out[1] = std::min(ay, by), out[3] = std::max(ay, by);
        return;
    }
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

// Pictures not decoded yet are not decoded just to find out; `undecoded` tells.
bool backgroundIsOpaque(const View& view, bool& undecoded) {
    const Color& bg = view.backgroundColor();
    if (!bg.pattern) return bg.alpha >= 1;
    if (!bg.pattern->isDecoded()) {
        undecoded = true;
        return false;
    }
    return bg.pattern->isOpaque();
}

}  // namespace

struct FramePlan::Work {
    std::vector<IntBox> own, subtree;
    struct Opaque {
        IntBox box;
        size_t index;
    };
    std::vector<Opaque> opaque;   // in drawing order
    IntBox clipOuter, clipInner;  // what ancestors' clips leave: at most, and surely
    bool clipExact = true;        // false under a clip that is not an axis-aligned box

    // Whether one opaque view drawn from `from` on covers `box`. A box covered only by several together
    // counts as shown, which costs a little drawing and is never wrong.
    bool covered(size_t from, const IntBox& box) const {
        if (box.empty()) return true;
        return std::any_of(opaque.begin(), opaque.end(), [&](const Opaque& o) {
            return o.index >= from && o.box.x0 <= box.x0 && o.box.y0 <= box.y0 && o.box.x1 >= box.x1 &&
                   o.box.y1 >= box.y1;
        });
    }
    // The device pixels of the screen that no opaque view drawn from `from` on covers, when those views
    // hide at least a quarter of `box`; false otherwise (then clipping is not worth it).
    bool shown(size_t from, const IntBox& box, const IntBox& screen, std::vector<cairo_rectangle_int_t>& rects) const {
        long long hidden = 0;
        for (const Opaque& o : opaque)
            if (o.index >= from) hidden += o.box.intersected(box).area();
        if (hidden * 4 < box.area()) return false;
        std::vector<cairo_rectangle_int_t> covering;
        for (const Opaque& o : opaque)
            if (o.index >= from) covering.push_back(o.box.rect());
        Region hiding(cairo_region_create_rectangles(covering.data(), int(covering.size())));
        cairo_rectangle_int_t whole = screen.rect();
        Region r(cairo_region_create_rectangle(&whole));
        cairo_region_subtract(r.get(), hiding.get());
        rects.resize(cairo_region_num_rectangles(r.get()));
        for (size_t k = 0; k < rects.size(); ++k) cairo_region_get_rectangle(r.get(), int(k), &rects[k]);
        return true;
    }
};

FramePlan::FramePlan() : work_(std::make_unique<Work>()) {}
FramePlan::~FramePlan() = default;

// The opaque tiles of a picture stretched over the bounds `b`. Off a one-to-one mapping, filtering can
// blend a tile's edge pixels with its neighbours, so each box loses a pixel all round.
void FramePlan::addPictureOpaque(const Image& picture, const cairo_matrix_t& m, const Rect& b, size_t index) {
    const auto& tiles = picture.coverage().opaque;
    if (tiles.empty()) return;
    double sx = b.width / picture.pixelWidth(), sy = b.height / picture.pixelHeight();
    bool exact = m.xx * sx == 1 && m.yy * sy == 1;
    // The largest few boxes hide nearly all there is to hide, at a fraction of the cost of every box.
    constexpr size_t kMostBoxes = 8;
    std::vector<cairo_rectangle_int_t> largest;
    const std::vector<cairo_rectangle_int_t>* use = &tiles;
    if (tiles.size() > kMostBoxes) {
        largest = tiles;
        std::partial_sort(
            largest.begin(), largest.begin() + kMostBoxes, largest.end(),
            [](const auto& a, const auto& c) { return (long long)a.width * a.height > (long long)c.width * c.height; });
        largest.resize(kMostBoxes);
        use = &largest;
    }
    for (const auto& t : *use) {
        IntBox box =
            innerBox(m, b.x + t.x * sx, b.y + t.y * sy, b.x + (t.x + t.width) * sx, b.y + (t.y + t.height) * sy);
        if (!exact) box = {box.x0 + 1, box.y0 + 1, box.x1 - 1, box.y1 - 1};
        box = box.intersected(work_->clipInner);
        if (!box.empty()) work_->opaque.push_back({box, index});
    }
}

void FramePlan::build(View& root, const cairo_matrix_t& rootMatrix, const Options& options, Badge<Compositor> key) {
    key_ = key;
    options_ = options;
    Work& work = *work_;
    count_ = 0;
    stopped_ = false;
    provisional_ = false;
    work.own.clear();
    work.subtree.clear();
    work.opaque.clear();
    uncovered_.clear();
    work.clipOuter = work.clipInner = {0, 0, options.width, options.height};
    work.clipExact = true;
    visit(root, rootMatrix, !options.placeRoot, false);
    findHidden();
}

cairo_rectangle_int_t FramePlan::reach(size_t index) const { return work_->subtree[index].rect(); }

void FramePlan::findHidden() {
    Work& work = *work_;
    IntBox screen{0, 0, options_.width, options_.height};
    if (work.opaque.empty()) {
        for (size_t i = 0; i < count_; ++i) views_[i].covered = work.subtree[i].empty();
        uncovered_.push_back(screen.rect());
        return;
    }
    // Whether an ancestor of the view at hand is clipped: one subtree clip is enough.
    size_t clippedUntil = 0;  // views up to this index lie inside a clipped subtree
    bool inClipped = false;
    for (size_t i = 0; i < count_; ++i) {
        if (inClipped && i > clippedUntil) inClipped = false;
        PlannedView& v = views_[i];
        v.covered = work.covered(v.last + 1, work.subtree[i]);
        if (v.covered) continue;
        v.lookCovered = work.covered(i + 1, work.own[i]);
        // Only a background is worth clipping: content is mostly small pictures.
        if (!v.lookCovered && !v.view->backgroundColor().isClear()) work.shown(i + 1, work.own[i], screen, v.lookClip);
        // Clip off what is painted over later, once for a whole subtree.
        if (!inClipped && work.shown(v.last + 1, work.subtree[i], screen, v.clip)) {
            inClipped = true;
            clippedUntil = v.last;
        }
    }
    if (!work.shown(0, screen, screen, uncovered_)) uncovered_.push_back(screen.rect());
}

void FramePlan::visit(View& view, const cairo_matrix_t& parent, bool isUnplacedRoot, bool inGroup) {
    const Options& o = options_;
    if (stopped_ || &view == o.leaveOut) {
        stopped_ = true;
        return;
    }
    Work& work = *work_;
    ViewRenderState& render = view.renderState(*key_);
    auto& running = render.running;
    if (!o.model) {
        if (render.animation && render.animation->finishedAt(o.now)) render.animation.reset();
        if (running && running->finishedAt(o.now)) running.reset();
    }
    PresentedState state = o.model ? view.modelState() : view.presentedState(o.now);
    cairo_matrix_t m = parent;
    if (isUnplacedRoot) {
        state.alpha = 1;  // a snapshot draws the root's own look as it is, whatever its alpha
    } else {
        if (view.hidden() || state.alpha <= 0) return;
        m = placed(parent, state);
    }
    if (!invertible(m)) return;  // nothing of it can show
    if (o.record) {
        render.presentedMatrix = m;
        render.presentedFrame = o.frameId;
    }
    size_t index = count_++;
    if (views_.size() < count_) views_.resize(count_ * 2);
    PlannedView& entry = views_[index];
    entry.view = &view;
    entry.state = state;
    entry.matrix = m;
    entry.snapshots = !o.model && running != nullptr;
    entry.covered = entry.lookCovered = entry.cut = false;
    entry.clip.clear();
    entry.lookClip.clear();

    const Rect& b = state.bounds;
    bool group = inGroup || state.alpha < 1;
    IntBox own = outerBox(m, b).intersected(work.clipOuter);
    work.own.push_back(own);
    work.subtree.push_back(own);
    if (!group && axisAligned(m) && work.clipExact) {
        IntBox opaque;
        if (entry.snapshots) {
            cairo_surface_t* after = running->after();
            int w = after ? cairo_image_surface_get_width(after) : 0;
            int h = after ? cairo_image_surface_get_height(after) : 0;
            cairo_surface_t* before = running.get() == o.lookUnderOf ? o.lookUnder : running->before();
            PixelBox p = transitionOpaqueBox(w, h, before, after, running->transition().type,
                                             running->transition().subtype, running->progressAt(o.now));
            cairo_matrix_t pixels = m;
            cairo_matrix_translate(&pixels, b.x, b.y);
            cairo_matrix_scale(&pixels, 1 / o.scale, 1 / o.scale);
            if (!p.empty()) opaque = innerBox(pixels, p.x0, p.y0, p.x1, p.y1);
        } else if (backgroundIsOpaque(view, provisional_) || view.contentIsOpaque()) {
            opaque = innerBox(m, b.x, b.y, b.maxX(), b.maxY());
        } else if (const Image* picture = view.boundsPicture()) {
            if (!picture->isDecoded())
                provisional_ = true;
            else if (picture->surface())
                addPictureOpaque(*picture, m, b, index);
        }
        opaque = opaque.intersected(work.clipInner);
        if (!opaque.empty()) work.opaque.push_back({opaque, index});
    }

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
            size_t childIndex = count_;
            visit(*child, m, false, group);
            if (childIndex < count_) work.subtree[index] = work.subtree[index].united(work.subtree[childIndex]);
        }
        work.clipOuter = outer;
        work.clipInner = inner;
        work.clipExact = exact;
    }
    views_[index].last = count_ - 1;
    views_[index].cut = stopped_;
}

}  // namespace zv
