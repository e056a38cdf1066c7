#pragma once
// Draws the window's tree into the presented framebuffer, and at each run-loop commit
// turns the iteration's transitions and animation blocks into running animations.
#include <cairo.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/AnimationBlocks.h"
#include "platform/core/Geometry.h"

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
    int pixelWidth() const;
    int pixelHeight() const;

    void setNeedsDisplay() { dirty_ = true; }
    bool needsDisplay() const { return dirty_; }

    // Starts what the iteration set up: snapshots for transitions, start times for blocks.
    void commit(Window& window, std::vector<AnimationBlock> blocks, double now, EventLog& log);
    // Draws a frame when something changed or animates; true when it drew.
    bool present(Window& window, double now);
    // The earliest time a new frame is due, or nothing when idle.
    std::optional<double> nextFrameTime() const { return nextFrame_; }

    // The last presented picture.
    cairo_surface_t* framebuffer() const { return framebuffer_; }
    unsigned framesDrawn() const { return frameId_; }

    // Draws a view's own look (background, content and children) as the model is now,
    // into a new surface of its bounds at the screen's scale.
    cairo_surface_t* snapshotModel(View& view, double now);

private:
    struct DrawOptions {
        bool model = false;   // draw model values, not presented ones, and no running transitions
        bool record = false;  // record where each view was presented
    };
    void drawView(cairo_t* cr, View& view, double now, const DrawOptions& options, double& nextRedraw);
    void drawLook(cairo_t* cr, View& view, double now, const DrawOptions& options, double& nextRedraw);
    cairo_surface_t* snapshotPresented(View& view);
    void startTransitions(View& view, double now, EventLog& log);

    Size screen_;
    double scale_;
    cairo_surface_t* framebuffer_;
    unsigned frameId_ = 0;
    bool dirty_ = true;
    std::optional<double> nextFrame_;
    std::vector<std::weak_ptr<View>> active_;
};

}  // namespace zv
