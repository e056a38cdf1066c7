#pragma once
// Draws the window's tree into the presented framebuffer, and at each run-loop commit
// turns the iteration's transitions and animation blocks into running animations.
// A frame draws only what shows: views under opaque views are left out (see FramePlan).
#include <cairo.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/ui/AnimationBlocks.h"
#include "platform/core/Geometry.h"
#include "platform/graphics/CairoHandles.h"
#include "platform/render/FrameDamage.h"
#include "platform/render/FramePlan.h"

namespace zv {

class EventLog;
class View;
class Window;

class Compositor {
public:
    Compositor(Size screen, double scale);
    ~Compositor();
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    double scale() const { return scale_; }
    // Plans a frame of `root` as a frame would be planned, drawing nothing (for measurements that
    // need to know what a frame shows).
    static void planFrame(FramePlan& plan, View& root, const cairo_matrix_t& rootMatrix,
                          FramePlan::Options options) {
        options.record = false;  // what was presented stays the compositor's own record
        plan.build(root, rootMatrix, options, Badge<Compositor>{});
    }
    int pixelWidth() const;
    int pixelHeight() const;

    // Something changed: the next present() draws, planning the frame anew, and all of it counts as
    // changed.
    void setNeedsDisplay() {
        dirty_ = true;
        planStale_ = true;
        changedAll_ = true;
    }
    // `view` changed: the same, but only where it (with its subviews) was and is counts as changed.
    void setNeedsDisplay(View& view);
    // Nothing changed, but the next present() draws anyway (a window uncovered): it reuses the last
    // frame's plan, as frames do while only views' content changes by itself (an animated image).
    void setNeedsRedraw() {
        dirty_ = true;
        changedAll_ = true;
    }
    bool needsDisplay() const { return dirty_; }
    // A frame draws only what changed (its damage), unless told to draw every frame whole: for
    // comparing the two.
    void setDrawsWhole(bool whole) { drawsWhole_ = whole; }
    // A layer that moves in with no look of its own before leaves what lies under it in sight where its
    // new look has not come yet. While nothing under it changes, that is kept as one picture, and each
    // frame copies it there rather than drawing the views under it again
    // (false: they are drawn every frame, for comparing the two). It is taken at the third frame: a
    // transition seen only at its start and end (a headless run) would not repay taking it.
    void setKeepsLookUnder(bool keep) { keepsLookUnder_ = keep; }

    // Starts what the iteration set up: snapshots for transitions, start times for blocks.
    void commit(Window& window, std::vector<AnimationBlock> blocks, double now, EventLog& log);
    // Draws a frame when something changed or animates; true when it drew. Otherwise it costs nothing.
    bool present(Window& window, double now);
    // The earliest time a new frame is due, or nothing when idle.
    std::optional<double> nextFrameTime() const { return nextFrame_; }

    // The last presented picture (ARGB32, every pixel opaque); the compositor keeps it.
    cairo_surface_t* framebuffer() const { return framebuffer_.get(); }
    unsigned framesDrawn() const { return frameId_; }
    // What the frames drawn since the last call changed of the framebuffer (all of it at first).
    FrameDamage takeDamage() { return std::exchange(damage_, FrameDamage{false, {}}); }

    // Draws a view's own look (background, content and children) as the model is now,
    // into a new surface of its bounds at the screen's scale: RGB24 when opaque views cover it all.
    CairoSurface snapshotModel(View& view, double now);

private:
    void drawPlanned(cairo_t* cr, const FramePlan& plan, size_t index, double now, double& nextRedraw);
    // A view turned off the axes (the gallery's quarter turn): its look drawn unturned, then painted
    // turned by our own sampler. False when it is not such a view, or the sampler cannot paint there.
    bool drawTurned(cairo_t* cr, const FramePlan& plan, size_t index, double now, double& nextRedraw);
    CairoSurface snapshotPresented(View& view);
    void startTransitions(View& view, double now, EventLog& log);
    // Plans the presented frame, with the look under an appearing layer where it can stand in.
    void planPresented(Window& window, const cairo_matrix_t& root, FramePlan::Options options, double now);
    const RunningTransition* lookUnderCandidate(double now);
    bool drawLookUnder(Window& window, const cairo_matrix_t& root, FramePlan::Options options, double now);
    // Where the views that changed since the last frame were; after planning, where they are.
    void addChangedReach(std::vector<cairo_rectangle_int_t>& out, bool& whole) const;
    void recordReach();

    Size screen_;
    double scale_;
    CairoSurface framebuffer_;
    CairoContext frameContext_;  // kept from frame to frame: creating one costs a small frame a few percent
    unsigned frameId_ = 0;
    bool dirty_ = true;
    bool planStale_ = true;
    std::optional<double> nextFrame_;
    std::vector<std::weak_ptr<View>> active_;
    std::unique_ptr<FramePlan> framePlan_;  // kept, so that each frame reuses its storage
    // For drawTurned(): kept from frame to frame while a view turns; one at a time.
    CairoSurface turnedLook_;
    std::unique_ptr<FramePlan> turnedPlan_;
    bool drawingTurned_ = false;
    // What changed where: views that asked to be drawn again since the last frame, unless something
    // changed that no view bounds; views whose drawing asked for a frame at a time (their look follows
    // the clock); where each view of the last plan reached, for finding where a changed view was.
    std::vector<std::weak_ptr<View>> changed_;
    bool changedAll_ = true;
    std::vector<const View*> timed_, timedNext_;
    std::vector<std::pair<const View*, cairo_rectangle_int_t>> reach_;  // in plan order
    FrameDamage damage_;
    bool drawsWhole_ = false;
    // What lies under the one layer that moves in (setKeepsLookUnder), for the transition it was taken
    // for; given up for the rest of that transition once anything under the layer changes or animates.
    struct LookUnder {
        const RunningTransition* transition = nullptr;
        View* layer = nullptr;
        CairoSurface picture;  // RGB24, of the layer's snapshots' size
        int x = 0, y = 0;      // the device pixel it was taken at
        int framesLive = 0;    // frames drawn before it is taken
        bool refused = false;
    };
    LookUnder lookUnder_;
    bool keepsLookUnder_ = true;
};

}  // namespace zv
