#include "platform/render/Compositor.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/TransitionCompositor.h"
#include "platform/core/EventLog.h"
#include "platform/graphics/Image.h"
#include "platform/render/Snapshot.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace zv {
namespace {

constexpr double kFrameInterval = 1.0 / 60;

void fillBackground(cairo_t* cr, const View& view, const Rect& b) {
    const Color& bg = view.backgroundColor();
    if (bg.isClear()) return;
    if (bg.pattern) {
        cairo_pattern_t* p = bg.pattern->createPattern();
        // Tiles start at the view's top-left corner.
        cairo_matrix_t m;
        cairo_pattern_get_matrix(p, &m);
        cairo_matrix_translate(&m, -b.x, -b.y);
        cairo_pattern_set_matrix(p, &m);
        cairo_set_source(cr, p);
        cairo_pattern_destroy(p);
    } else {
        cairo_set_source_rgba(cr, bg.red, bg.green, bg.blue, bg.alpha);
    }
    cairo_rectangle(cr, b.x, b.y, b.width, b.height);
    cairo_fill(cr);
}

void placeView(cairo_t* cr, const PresentedState& s) {
    cairo_translate(cr, s.center.x, s.center.y);
    if (!s.transform.isIdentity()) {
        const Transform& t = s.transform;
        cairo_matrix_t m;
        cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
        cairo_transform(cr, &m);
    }
    cairo_translate(cr, -s.bounds.width / 2 - s.bounds.x, -s.bounds.height / 2 - s.bounds.y);
}

int pixels(double points, double scale) { return std::max(1, static_cast<int>(std::ceil(points * scale - 1e-6))); }

}  // namespace

Compositor::Compositor(Size screen, double scale) : screen_(screen), scale_(scale) {
    framebuffer_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth(), pixelHeight());
}

Compositor::~Compositor() { cairo_surface_destroy(framebuffer_); }

int Compositor::pixelWidth() const { return pixels(screen_.width, scale_); }
int Compositor::pixelHeight() const { return pixels(screen_.height, scale_); }

void Compositor::drawLook(cairo_t* cr, View& view, double now, const DrawOptions& options, double& nextRedraw) {
    Rect b = options.model ? view.bounds() : view.presentedState(now).bounds;
    fillBackground(cr, view, b);
    DrawContext context{now, scale_};
    view.drawContent(cr, context);
    nextRedraw = std::min(nextRedraw, context.nextRedraw);
    if (view.clipsToBounds()) {
        cairo_rectangle(cr, b.x, b.y, b.width, b.height);
        cairo_clip(cr);
    }
    for (const auto& child : view.subviews()) drawView(cr, *child, now, options, nextRedraw);
    view.drawOverlay(cr, context);
    nextRedraw = std::min(nextRedraw, context.nextRedraw);
}

void Compositor::drawView(cairo_t* cr, View& view, double now, const DrawOptions& options, double& nextRedraw) {
    if (!options.model && view.animation() && view.animation()->finishedAt(now)) view.animation().reset();
    auto& running = view.runningTransition();
    if (!options.model && running && running->finishedAt(now)) running.reset();

    PresentedState s = options.model ? view.modelState() : view.presentedState(now);
    if (view.hidden() || s.alpha <= 0) return;
    cairo_save(cr);
    placeView(cr, s);
    if (options.record) {
        cairo_get_matrix(cr, &view.presentedMatrix);
        view.presentedFrame = frameId_;
    }
    bool group = s.alpha < 1;
    if (group) cairo_push_group(cr);
    if (!options.model && running) {
        // The snapshots stand in for the live layer until the transition ends.
        cairo_translate(cr, s.bounds.x, s.bounds.y);
        cairo_scale(cr, 1 / scale_, 1 / scale_);
        drawTransitionFrame(cr, 0, 0, cairo_image_surface_get_width(running->after()),
                            cairo_image_surface_get_height(running->after()), running->before(), running->after(),
                            running->transition().type, running->transition().subtype, running->progressAt(now));
    } else {
        drawLook(cr, view, now, options, nextRedraw);
    }
    if (group) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, s.alpha);
    }
    cairo_restore(cr);
}

cairo_surface_t* Compositor::snapshotModel(View& view, double now) {
    Rect b = view.bounds();
    cairo_surface_t* s =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels(b.width, scale_), pixels(b.height, scale_));
    cairo_t* cr = cairo_create(s);
    cairo_scale(cr, scale_, scale_);
    cairo_translate(cr, -b.x, -b.y);
    double ignored = 1e300;
    drawLook(cr, view, now, DrawOptions{true, false}, ignored);
    cairo_destroy(cr);
    return s;
}

cairo_surface_t* Compositor::snapshotPresented(View& view) {
    // Only a view drawn in the last presented frame has an old look.
    if (frameId_ == 0 || view.presentedFrame != frameId_) return nullptr;
    Rect b = view.bounds();
    cairo_surface_t* s =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels(b.width, scale_), pixels(b.height, scale_));
    cairo_t* cr = cairo_create(s);
    cairo_pattern_t* p = cairo_pattern_create_for_surface(framebuffer_);
    cairo_matrix_t toDevice = view.presentedMatrix;
    cairo_matrix_translate(&toDevice, b.x, b.y);
    cairo_matrix_scale(&toDevice, 1 / scale_, 1 / scale_);
    cairo_pattern_set_matrix(p, &toDevice);
    cairo_pattern_set_filter(p, CAIRO_FILTER_FAST);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    cairo_destroy(cr);
    return s;
}

void Compositor::startTransitions(View& view, double now, EventLog& log) {
    auto& pending = view.pendingTransitions();
    if (!pending.empty()) {
        // The last one added wins; all of them animate the same change.
        auto [key, transition] = pending.back();
        pending.clear();
        // Opaque snapshots composite much faster; most layers are opaque.
        cairo_surface_t* before = withoutAlphaIfOpaque(snapshotPresented(view));
        cairo_surface_t* after = withoutAlphaIfOpaque(snapshotModel(view, now));
        view.runningTransition() = std::make_unique<RunningTransition>(transition, key, now, before, after);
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
            view->animation()->started = true;
            view->animation()->start = now;
            active_.push_back(weak);
            dirty_ = true;
            log.write("animate", EventLog::seconds(view->animation()->duration) + " " +
                                     std::string(curveName(view->animation()->curve)) + " on " + view->logName());
        }
    }
    size_t before = active_.size();
    startTransitions(window, now, log);
    if (active_.size() != before) dirty_ = true;
}

bool Compositor::present(Window& window, double now) {
    // A view whose animation ended since the last frame still needs that last frame drawn.
    std::erase_if(active_, [&](const std::weak_ptr<View>& weak) {
        auto v = weak.lock();
        if (!v) return true;
        bool runningTransition = v->runningTransition() && !v->runningTransition()->finishedAt(now);
        bool runningAnimation = v->animation() && v->animation()->started && !v->animation()->finishedAt(now);
        if (runningTransition || runningAnimation) return false;
        dirty_ = true;
        return true;
    });
    bool animatingNow = !active_.empty();
    if (!dirty_ && !animatingNow && !(nextFrame_ && *nextFrame_ <= now)) return false;

    ++frameId_;
    cairo_t* cr = cairo_create(framebuffer_);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_scale(cr, scale_, scale_);
    double nextRedraw = 1e300;
    if (window.visible()) drawView(cr, window, now, DrawOptions{false, true}, nextRedraw);
    cairo_destroy(cr);
    cairo_surface_flush(framebuffer_);
    dirty_ = false;

    nextFrame_.reset();
    if (animatingNow) nextFrame_ = now + kFrameInterval;
    if (nextRedraw < 1e299) nextFrame_ = std::min(nextFrame_.value_or(1e300), nextRedraw);
    return true;
}

}  // namespace zv
