#include "platform/render/Compositor.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "platform/animation/TransitionCompositor.h"
#include "platform/core/EventLog.h"
#include "platform/graphics/Image.h"
#include "platform/render/FramePlan.h"
#include "platform/render/Snapshot.h"
#include "platform/render/TurnedPaint.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace zv {
namespace {

constexpr double kFrameInterval = 1.0 / 60;
constexpr size_t kMostChangedViews = 256;  // past that, a frame counts as changed throughout

void fillBackground(cairo_t* cr, const View& view, const Rect& b) {
    const Color& bg = view.backgroundColor();
    if (bg.isClear()) return;
    if (bg.pattern) {
        // Tiles start at the view's top-left corner.
        CairoPattern p = bg.pattern->createPattern({b.x, b.y});
        if (!p) return;
        cairo_set_source(cr, p.get());
    } else {
        cairo_set_source_rgba(cr, bg.red, bg.green, bg.blue, bg.alpha);
    }
    cairo_rectangle(cr, b.x, b.y, b.width, b.height);
    cairo_fill(cr);
}

// Device-pixel rectangles, which cairo keeps as a region: clipping to it costs nothing per pixel.
void addDeviceRects(cairo_t* cr, const std::vector<cairo_rectangle_int_t>& rects) {
    cairo_identity_matrix(cr);
    for (const auto& r : rects) cairo_rectangle(cr, r.x, r.y, r.width, r.height);
}

int pixels(double points, double scale) { return std::max(1, static_cast<int>(std::ceil(points * scale - 1e-6))); }

}  // namespace

Compositor::Compositor(Size screen, double scale)
    : screen_(screen),
      scale_(scale),
      framebuffer_(CairoSurface::image(CAIRO_FORMAT_ARGB32, pixelWidth(), pixelHeight())),
      frameContext_(makeContext(framebuffer_)),
      framePlan_(std::make_unique<FramePlan>()) {}

Compositor::~Compositor() = default;

void Compositor::setNeedsDisplay(View& view) {
    dirty_ = true;
    planStale_ = true;
    if (changedAll_) return;
    std::weak_ptr<View> weak = view.weak_from_this();
    if (weak.expired() || changed_.size() >= kMostChangedViews) {
        changedAll_ = true;
        changed_.clear();
        return;
    }
    // A view often changes several properties in a row.
    bool again = !changed_.empty() && !changed_.back().owner_before(weak) && !weak.owner_before(changed_.back());
    if (!again) changed_.push_back(std::move(weak));
}

void Compositor::addChangedReach(std::vector<cairo_rectangle_int_t>& out, bool& whole) const {
    // A few views change at a time: looking each up in the plan's order costs less than keeping an index.
    auto add = [&](const View* view) {
        auto it = std::find_if(reach_.begin(), reach_.end(), [view](const auto& r) { return r.first == view; });
        if (it != reach_.end()) out.push_back(it->second);
    };
    for (const auto& weak : changed_) {
        auto view = weak.lock();
        if (!view) {  // gone before it was drawn again: where it was is not known for certain
            whole = true;
            return;
        }
        add(view.get());
    }
    for (const View* view : timed_) add(view);
}

void Compositor::recordReach() {
    reach_.clear();
    auto views = framePlan_->views();
    for (size_t i = 0; i < views.size(); ++i) reach_.emplace_back(views[i].view, framePlan_->reach(i));
}

int Compositor::pixelWidth() const { return pixels(screen_.width, scale_); }
int Compositor::pixelHeight() const { return pixels(screen_.height, scale_); }

void Compositor::drawPlanned(cairo_t* cr, const FramePlan& plan, size_t index, double now, double& nextRedraw) {
    const PlannedView& planned = plan.views()[index];
    if (planned.covered) return;
    View& view = *planned.view;
    const Rect& b = planned.state.bounds;
    // A plain container with nothing of its own to draw only passes on to its children, which place
    // themselves: no state of its own to set up and restore.
    bool container = (typeid(view) == typeid(View) || typeid(view) == typeid(Window)) &&
                     view.backgroundColor().isClear() && !view.clipsToBounds() && planned.clip.empty() &&
                     planned.state.alpha >= 1 && !planned.snapshots;
    if (container) {
        for (size_t child = index + 1; child <= planned.last; child = plan.views()[child].last + 1)
            drawPlanned(cr, plan, child, now, nextRedraw);
        return;
    }
    cairo_save(cr);
    if (!planned.clip.empty()) {
        addDeviceRects(cr, planned.clip);
        cairo_clip(cr);
    }
    if (drawTurned(cr, plan, index, now, nextRedraw)) {
        cairo_restore(cr);
        return;
    }
    cairo_set_matrix(cr, &planned.matrix);
    bool group = planned.state.alpha < 1;
    if (group) cairo_push_group(cr);
    if (planned.snapshots) {
        // The snapshots stand in for the live layer until the transition ends.
        const auto& running = view.renderState(Badge<Compositor>{}).running;
        cairo_surface_t* before = running->before();
        if (!before && running.get() == lookUnder_.transition && !lookUnder_.refused) before = lookUnder_.picture.get();
        cairo_translate(cr, b.x, b.y);
        cairo_scale(cr, 1 / scale_, 1 / scale_);
        drawTransitionFrame(cr, 0, 0, cairo_image_surface_get_width(running->after()),
                            cairo_image_surface_get_height(running->after()), before, running->after(),
                            running->transition().type, running->transition().subtype, running->progressAt(now));
    } else {
        if (!planned.lookCovered) {
            bool clipLook = !planned.lookClip.empty();
            if (clipLook) {
                cairo_save(cr);
                addDeviceRects(cr, planned.lookClip);
                cairo_clip(cr);
                cairo_set_matrix(cr, &planned.matrix);
            }
            fillBackground(cr, view, b);
            DrawContext context{now, scale_};
            view.drawContent(cr, context);
            nextRedraw = std::min(nextRedraw, context.nextRedraw);
            if (context.nextRedraw < 1e299) timedNext_.push_back(&view);
            if (clipLook) cairo_restore(cr);
        }
        if (view.clipsToBounds()) {
            cairo_rectangle(cr, b.x, b.y, b.width, b.height);
            cairo_clip(cr);
        }
        for (size_t child = index + 1; child <= planned.last; child = plan.views()[child].last + 1)
            drawPlanned(cr, plan, child, now, nextRedraw);
        // What a view draws over its children (scroll indicators), in its own coordinates; not when
        // the plan stops among its children, since it lies over what the plan leaves out.
        if (!planned.cut) {
            cairo_set_matrix(cr, &planned.matrix);
            DrawContext overlay{now, scale_};
            view.drawOverlay(cr, overlay);
            nextRedraw = std::min(nextRedraw, overlay.nextRedraw);
            if (overlay.nextRedraw < 1e299) timedNext_.push_back(&view);
        }
    }
    if (group) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, planned.state.alpha);
    }
    cairo_restore(cr);
}

bool Compositor::drawTurned(cairo_t* cr, const FramePlan& plan, size_t index, double now, double& nextRedraw) {
    const PlannedView& planned = plan.views()[index];
    const cairo_matrix_t& m = planned.matrix;
    // Only a view turned off the axes, drawn whole at full alpha, and big enough to matter.
    if ((m.xy == 0 && m.yx == 0) || planned.state.alpha < 1 || planned.snapshots || drawingTurned_) return false;
    const Rect& b = planned.state.bounds;
    int w = pixels(b.width, scale_), h = pixels(b.height, scale_);
    if (double(w) * h < 64 * 64) return false;
    // Its look, unturned at the device's scale, as the frame would draw it.
    if (!turnedLook_ || cairo_image_surface_get_width(turnedLook_.get()) != w ||
        cairo_image_surface_get_height(turnedLook_.get()) != h)
        turnedLook_ = CairoSurface::image(CAIRO_FORMAT_ARGB32, w, h);
    if (!turnedLook_) return false;
    cairo_matrix_t root;
    cairo_matrix_init_scale(&root, scale_, scale_);
    cairo_matrix_translate(&root, -b.x, -b.y);
    FramePlan::Options options;
    options.placeRoot = false;
    options.now = now;
    options.scale = scale_;
    options.width = w;
    options.height = h;
    if (!turnedPlan_) turnedPlan_ = std::make_unique<FramePlan>();
    turnedPlan_->build(*planned.view, root, options, Badge<Compositor>{});
    {
        drawingTurned_ = true;
        CairoContext look = makeContext(turnedLook_);
        // Cleared only where no opaque view of it covers it.
        if (!turnedPlan_->uncovered().empty()) {
            cairo_set_operator(look.get(), CAIRO_OPERATOR_CLEAR);
            addDeviceRects(look.get(), turnedPlan_->uncovered());
            cairo_fill(look.get());
            cairo_set_operator(look.get(), CAIRO_OPERATOR_OVER);
        }
        if (!turnedPlan_->views().empty()) drawPlanned(look.get(), *turnedPlan_, 0, now, nextRedraw);
        drawingTurned_ = false;
    }
    cairo_matrix_t toDevice = m;
    cairo_matrix_translate(&toDevice, b.x, b.y);
    cairo_matrix_scale(&toDevice, 1 / scale_, 1 / scale_);
    return paintTurned(cr, turnedLook_.get(), toDevice);
}

CairoSurface Compositor::snapshotModel(View& view, double now) {
    Rect b = view.bounds();
    int w = pixels(b.width, scale_), h = pixels(b.height, scale_);
    cairo_matrix_t root;
    cairo_matrix_init_scale(&root, scale_, scale_);
    cairo_matrix_translate(&root, -b.x, -b.y);
    FramePlan::Options options;
    options.model = true;
    options.placeRoot = false;
    options.now = now;
    options.scale = scale_;
    options.width = w;
    options.height = h;
    FramePlan plan;
    plan.build(view, root, options, Badge<Compositor>{});
    // Where opaque views cover the whole look, it is opaque without looking at its pixels.
    CairoSurface s =
        CairoSurface::image(plan.uncovered().empty() ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, w, h);
    if (!s) return s;
    CairoContext cr = makeContext(s);
    double ignored = 1e300;
    if (!plan.views().empty()) drawPlanned(cr.get(), plan, 0, now, ignored);
    return s;
}

CairoSurface Compositor::snapshotPresented(View& view) {
    // Only a view drawn in the last presented frame has an old look.
    const ViewRenderState& render = view.renderState(Badge<Compositor>{});
    if (frameId_ == 0 || render.presentedFrame != frameId_) return {};
    Rect b = view.bounds();
    // Every presented pixel is opaque: the frame's backdrop is black wherever no opaque view covers it.
    CairoSurface s = CairoSurface::image(CAIRO_FORMAT_RGB24, pixels(b.width, scale_), pixels(b.height, scale_));
    if (!s) return s;
    CairoContext cr = makeContext(s);
    CairoPattern p(cairo_pattern_create_for_surface(framebuffer_.get()));
    cairo_matrix_t toDevice = render.presentedMatrix;
    cairo_matrix_translate(&toDevice, b.x, b.y);
    cairo_matrix_scale(&toDevice, 1 / scale_, 1 / scale_);
    cairo_pattern_set_matrix(p.get(), &toDevice);
    cairo_pattern_set_filter(p.get(), CAIRO_FILTER_FAST);
    cairo_set_source(cr.get(), p.get());
    cairo_paint(cr.get());
    return s;
}

void Compositor::startTransitions(View& view, double now, EventLog& log) {
    auto& pending = view.renderState(Badge<Compositor>{}).pending;
    if (!pending.empty()) {
        // The last one added wins; all of them animate the same change.
        auto [key, transition] = pending.back();
        pending.clear();
        // Opaque snapshots composite much faster; most layers are opaque.
        CairoSurface before = withoutAlphaIfOpaque(snapshotPresented(view));
        CairoSurface after = withoutAlphaIfOpaque(snapshotModel(view, now));
        view.renderState(Badge<Compositor>{}).running =
            std::make_unique<RunningTransition>(transition, key, now, std::move(before), std::move(after));
        active_.push_back(view.weak_from_this());
        if (transition.fromAnimationBlock) {
            log.write("animate", EventLog::seconds(transition.duration) + " " +
                                     std::string(transitionTypeName(transition.type)) + " on " + view.logName());
        } else if (transition.logged) {
            log.write("transition", std::string(transitionTypeName(transition.type)) + " " +
                                        std::string(transitionSubtypeName(transition.subtype)) + " " +
                                        EventLog::seconds(transition.duration) + " on " + view.logName());
        }
    }
    for (const auto& child : view.subviews()) startTransitions(*child, now, log);
}

void Compositor::commit(Window& window, std::vector<AnimationBlock> blocks, double now, EventLog& log) {
    for (auto& block : blocks) {
        if (block.transition == ViewTransition::CurlUp) {
            if (auto view = block.transitionView.lock()) {
                Transition t;
                t.type = TransitionType::CurlUp;
                t.subtype = TransitionSubtype::FromBottom;
                t.duration = block.duration;
                t.fromAnimationBlock = true;
                view->layer().addAnimation(t, "curl");
            }
        }
        for (auto& weak : block.views) {
            auto view = weak.lock();
            if (!view || !view->animation() || view->animation()->started) continue;
            auto& animation = view->renderState(Badge<Compositor>{}).animation;
            animation->started = true;
            animation->start = now;
            active_.push_back(weak);
            setNeedsDisplay();
            log.write("animate", EventLog::seconds(animation->duration) + " " + std::string(curveName(animation->curve)) +
                                     " on " + view->logName());
        }
    }
    size_t before = active_.size();
    startTransitions(window, now, log);
    if (active_.size() != before) {
        setNeedsDisplay();
        lookUnder_ = {};  // taken again for what starts now
    }
}

const RunningTransition* Compositor::lookUnderCandidate(double now) {
    // One layer animating alone, moving in with no old look: the views under it stand still.
    View* layer = nullptr;
    if (active_.size() == 1)
        if (auto v = active_.front().lock()) layer = v.get();
    const RunningTransition* running = layer ? layer->runningTransition() : nullptr;
    if (!keepsLookUnder_ || !running || running->before() || !running->after() || running->finishedAt(now) ||
        running->transition().type != TransitionType::MoveIn) {
        lookUnder_ = {};
        return nullptr;
    }
    if (lookUnder_.transition != running || lookUnder_.layer != layer) {
        lookUnder_ = {};
        lookUnder_.transition = running;
        lookUnder_.layer = layer;
    }
    if (lookUnder_.refused || !lookUnder_.picture) return running;
    // Anything that changed since it was taken, outside the layer (whose look the snapshots give), may
    // lie under it.
    auto insideLayer = [layer](const View* v) {
        for (; v; v = v->superview())
            if (v == layer) return true;
        return false;
    };
    bool changed = changedAll_ || std::any_of(timed_.begin(), timed_.end(), [&](const View* v) { return !insideLayer(v); });
    for (const auto& weak : changed_) {
        auto v = weak.lock();
        changed = changed || !v || !insideLayer(v.get());
    }
    if (changed) {
        lookUnder_.refused = true;
        lookUnder_.picture.reset();
    }
    return running;
}

bool Compositor::drawLookUnder(Window& window, const cairo_matrix_t& root, FramePlan::Options options, double now) {
    // Where the layer's snapshots land: whole device pixels at the screen's scale, or nothing is kept.
    auto views = framePlan_->views();
    auto it = std::find_if(views.begin(), views.end(), [&](const PlannedView& v) { return v.view == lookUnder_.layer; });
    if (it == views.end() || !it->snapshots) return false;
    const cairo_matrix_t& m = it->matrix;
    double x = m.xx * it->state.bounds.x + m.x0, y = m.yy * it->state.bounds.y + m.y0;
    if (m.xy != 0 || m.yx != 0 || m.xx != scale_ || m.yy != scale_ || x != std::round(x) || y != std::round(y))
        return false;
    cairo_surface_t* after = lookUnder_.transition->after();
    int w = cairo_image_surface_get_width(after), h = cairo_image_surface_get_height(after);
    // Everything drawn before the layer, as this frame would draw it there.
    cairo_matrix_t shifted = root;
    shifted.x0 -= x;
    shifted.y0 -= y;
    options.record = false;
    options.leaveOut = lookUnder_.layer;
    options.width = w;
    options.height = h;
    FramePlan under;
    under.build(window, shifted, options, Badge<Compositor>{});
    // Opaque, as every presented pixel is: black wherever no opaque view covers it.
    CairoSurface look = CairoSurface::image(CAIRO_FORMAT_RGB24, w, h);
    if (!look) return false;
    size_t timed = timedNext_.size();
    {
        CairoContext cr = makeContext(look);
        cairo_set_source_rgb(cr.get(), 0, 0, 0);
        addDeviceRects(cr.get(), under.uncovered());
        cairo_fill(cr.get());
        double ignored = 1e300;
        if (!under.views().empty()) drawPlanned(cr.get(), under, 0, now, ignored);
    }
    cairo_surface_flush(look.get());
    // A view under it whose look follows the clock cannot be kept.
    bool stands = timedNext_.size() == timed && !under.provisional();
    timedNext_.resize(timed);
    if (!stands) return false;
    lookUnder_.picture = std::move(look);
    lookUnder_.x = int(x);
    lookUnder_.y = int(y);
    return true;
}

void Compositor::planPresented(Window& window, const cairo_matrix_t& root, FramePlan::Options options, double now) {
    const RunningTransition* running = lookUnderCandidate(now);
    auto useLook = [&](bool use) {
        options.lookUnderOf = use ? running : nullptr;
        options.lookUnder = use ? lookUnder_.picture.get() : nullptr;
        framePlan_->build(window, root, options, Badge<Compositor>{});
    };
    bool kept = running && !lookUnder_.refused && lookUnder_.picture;
    useLook(kept);
    if (!running || lookUnder_.refused) return;
    if (kept) {
        // Still where it was taken?
        auto views = framePlan_->views();
        auto it =
            std::find_if(views.begin(), views.end(), [&](const PlannedView& v) { return v.view == lookUnder_.layer; });
        const cairo_matrix_t* m = it != views.end() ? &it->matrix : nullptr;
        if (m && m->xy == 0 && m->yx == 0 && m->xx * it->state.bounds.x + m->x0 == lookUnder_.x &&
            m->yy * it->state.bounds.y + m->y0 == lookUnder_.y)
            return;
        lookUnder_.refused = true;
        lookUnder_.picture.reset();
        useLook(false);
        return;
    }
    constexpr int kFramesBeforeTaking = 2;
    if (lookUnder_.framesLive++ < kFramesBeforeTaking) return;
    if (!drawLookUnder(window, root, options, now)) {
        lookUnder_.refused = true;
        lookUnder_.picture.reset();
        return;
    }
    useLook(true);
}

bool Compositor::present(Window& window, double now) {
    // A view whose animation ended since the last frame still needs that last frame drawn.
    std::erase_if(active_, [&](const std::weak_ptr<View>& weak) {
        auto v = weak.lock();
        if (!v) return true;
        bool runningTransition = v->runningTransition() && !v->runningTransition()->finishedAt(now);
        bool runningAnimation = v->animation() && v->animation()->started && !v->animation()->finishedAt(now);
        if (runningTransition || runningAnimation) return false;
        setNeedsDisplay();
        return true;
    });
    bool animatingNow = !active_.empty();
    if (!dirty_ && !animatingNow && !(nextFrame_ && *nextFrame_ <= now)) return false;

    // What this frame changes: where the changed views were, and (after planning) where they are.
    // Only that is drawn; the rest of the framebuffer already shows it.
    bool whole = changedAll_ || animatingNow || !window.visible();
    std::vector<cairo_rectangle_int_t> changed;
    if (!whole) addChangedReach(changed, whole);
    timedNext_.clear();
    ++frameId_;
    cairo_t* cr = frameContext_.get();
    cairo_save(cr);
    double nextRedraw = 1e300;
    cairo_set_source_rgb(cr, 0, 0, 0);
    if (window.visible()) {
        cairo_matrix_t root;
        cairo_matrix_init_scale(&root, scale_, scale_);
        FramePlan::Options options;
        options.record = true;
        options.frameId = frameId_;
        options.now = now;
        options.scale = scale_;
        options.width = pixelWidth();
        options.height = pixelHeight();
        // Views move or fade only through changes and animations; without them the last plan holds
        // (pictures decoded since can only hide more, so it never leaves out what shows).
        if (planStale_ || animatingNow || framePlan_->provisional()) {
            planPresented(window, root, options, now);
            planStale_ = false;
            recordReach();
        } else {
            for (const PlannedView& planned : framePlan_->views()) planned.view->renderState(Badge<Compositor>{}).presentedFrame = frameId_;
        }
        if (!whole) addChangedReach(changed, whole);
        if (!whole && !drawsWhole_) {
            FrameDamage frame{false, {}};
            for (const auto& r : changed) frame.add(r);
            addDeviceRects(cr, frame.rects);
            cairo_clip(cr);
        }
        // Black only where no opaque view covers the screen.
        if (!framePlan_->uncovered().empty()) {
            addDeviceRects(cr, framePlan_->uncovered());
            cairo_fill(cr);
        }
        if (!framePlan_->views().empty()) drawPlanned(cr, *framePlan_, 0, now, nextRedraw);
    } else {
        cairo_paint(cr);
        planStale_ = true;
    }
    cairo_restore(cr);
    // A context in error stays in error: the next frame gets a fresh one.
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) frameContext_ = makeContext(framebuffer_);
    cairo_surface_flush(framebuffer_.get());
    dirty_ = false;
    if (whole) {
        damage_.addWhole();
    } else {
        for (const auto& r : changed) damage_.add(r);
    }
    changed_.clear();
    changedAll_ = false;
    timed_.swap(timedNext_);

    nextFrame_.reset();
    if (animatingNow) nextFrame_ = now + kFrameInterval;
    if (nextRedraw < 1e299) nextFrame_ = std::min(nextFrame_.value_or(1e300), nextRedraw);
    return true;
}

}  // namespace zv
