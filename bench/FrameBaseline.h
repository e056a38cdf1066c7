#pragma once
// The bare cairo paint of exactly the pixels one app frame paints: the frame plan's knowledge given
// to plain cairo calls, with no tree walk and no per-view set-up. The black backdrop only where no
// opaque view covers the screen; each view's background and content clipped to what of it shows; a
// picture drawn pixel for pixel only over its visible tiles, copied (not blended) over its opaque
// ones; patterns at their own scale; text and scroll indicators drawn by their view, as in the frame.
// So it paints the same bytes as the frame (differingPixels() says how many do not), and the frame
// can win only by painting them faster.
#include <cairo.h>

#include <functional>
#include <map>
#include <vector>

#include "platform/app/Application.h"
#include "platform/graphics/CairoHandles.h"
#include "platform/render/Compositor.h"
#include "platform/render/FrameDamage.h"
#include "platform/render/FramePlan.h"

namespace zvbench {

class FrameBaseline {
public:
    // A bare paint of one view's content in its bounds coordinates, in place of the view's own drawing
    // (a page's recorded text and fills, a map's tiles), within the clips the frame gives that view.
    using ContentPaint = std::function<void(cairo_t*)>;
    using ContentPaints = std::map<const zv::View*, ContentPaint>;

    // What the app's next frame at its clock's time draws; no running transitions allowed.
    explicit FrameBaseline(zv::Application& app, ContentPaints contents = {});
    void paint(cairo_t* cr) const;
    // Only within `damage`, as a frame that changed only there draws.
    void paint(cairo_t* cr, const zv::FrameDamage& damage) const;
    // How many fills and pictures it paints.
    size_t paints() const { return ops_.size(); }

private:
    enum class Kind { Fill, Pattern, Picture, Content, Overlay };
    // One clip the frame applies, in its order: device rectangles (what of a view shows), or a view's
    // bounds in its own coordinates (a view that clips its children).
    struct ClipStep {
        std::vector<cairo_rectangle_int_t> device;
        cairo_matrix_t matrix{};
        zv::Rect bounds;
    };
    struct Box {
        cairo_rectangle_t rect;  // user space of the op
        bool copy;               // opaque pixels: copied, not blended
    };
    struct Op {
        Kind kind = Kind::Fill;
        cairo_matrix_t matrix{};                  // the view's bounds coordinates to device pixels
        std::vector<ClipStep> clips;
        double red = 0, green = 0, blue = 0, alpha = 1;
        zv::CairoPattern pattern;  // pattern backgrounds and pictures
        std::vector<Box> boxes;    // where the op paints
        zv::View* view = nullptr;  // Content and Overlay: drawn by the view
        const ContentPaint* paint = nullptr;  // Content: drawn by this instead, when given
    };
    void visit(const zv::FramePlan& plan, size_t index);
    void add(const zv::PlannedView& v, bool overlay);

    ContentPaints contents_;
    std::vector<Op> ops_;
    std::vector<ClipStep> clips_;  // while building: the ones in force
    std::vector<cairo_rectangle_int_t> backdrop_;
    double now_ = 0, scale_ = 1;
};

// Pixels of two ARGB32 surfaces of one size that differ.
size_t differingPixels(cairo_surface_t* a, cairo_surface_t* b);

// A baseline's turn beside frames that draw only where they changed: paints `baseline` into `target`
// within the damage of the compositor's last frame. When the baseline goes first in a turn no frame
// has drawn since the last one, and that frame's damage stands.
class DamagedPaint {
public:
    explicit DamagedPaint(zv::Compositor& compositor) : compositor_(compositor) {}
    void operator()(const FrameBaseline& baseline, const zv::CairoSurface& target) {
        zv::FrameDamage latest = compositor_.takeDamage();
        if (latest.whole || !latest.rects.empty()) damage_ = std::move(latest);
        {
            zv::CairoContext cr = zv::makeContext(target);
            baseline.paint(cr.get(), damage_);
        }
        cairo_surface_flush(target.get());
    }

private:
    zv::Compositor& compositor_;
    zv::FrameDamage damage_;
};

}  // namespace zvbench
