#pragma once
// One walk of a view tree before a frame is drawn: where each view lands in device pixels, and what of
// it the opaque views drawn above it hide. A view wholly hidden is not drawn at all, one whose own
// background and content are hidden draws only its children, and a view partly hidden is clipped to
// what shows. Opaque means an opaque background, opaque content over the whole bounds
// (View::contentIsOpaque), or a running transition whose snapshots are opaque where it draws them;
// only views drawn at full alpha, without rotation, count. A view that draws one picture over its
// bounds (View::boundsPicture) hides what lies under the picture's opaque tiles.
#include <cairo.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/animation/ViewAnimation.h"
#include "platform/core/Badge.h"

namespace zv {

class Compositor;

class Image;
class RunningTransition;
class View;

struct PlannedView {
    View* view = nullptr;
    PresentedState state;
    cairo_matrix_t matrix{};                  // from the view's bounds coordinates to device pixels
    size_t last = 0;                          // index of its last descendant in the plan; its own when it has none
    bool snapshots = false;                   // a running transition draws its snapshots in its place, not its children
    bool covered = false;                     // nothing of it shows
    bool lookCovered = false;                 // its own background and content do not show; its children may
    bool cut = false;                         // the plan stops inside it (Options::leaveOut): nothing over its children
    std::vector<cairo_rectangle_int_t> clip;  // when it shows only in part: the device pixels that show
    std::vector<cairo_rectangle_int_t> lookClip;  // the same for its own background and content
};

class FramePlan {
public:
    struct Options {
        bool model = false;     // model values and no running transitions (snapshots of the model)
        bool placeRoot = true;  // false: the root's bounds are drawn at `rootMatrix` (a snapshot)
        bool record = false;    // store each view's presented placement for later snapshots
        unsigned frameId = 0;   // recorded with it
        double now = 0;
        double scale = 1;
        int width = 0, height = 0;  // the device pixels drawn
        // The plan stops at this view: it, its subviews and all drawn after it are left out, for
        // drawing what lies under it.
        const View* leaveOut = nullptr;
        // A look standing in for the missing old look of one running transition (what lies under a
        // layer that appears), as the compositor draws it in its place.
        const RunningTransition* lookUnderOf = nullptr;
        cairo_surface_t* lookUnder = nullptr;
    };

    FramePlan();
    ~FramePlan();
    FramePlan(const FramePlan&) = delete;
    FramePlan& operator=(const FramePlan&) = delete;

    // Plans a frame of `root`, reusing the storage of the last plan. In the presented (not model) walk,
    // animations and transitions that have ended are dropped first.
    // Only the compositor plans frames: planning records where each view was presented.
    void build(View& root, const cairo_matrix_t& rootMatrix, const Options& options, Badge<Compositor> key);

    // Views in drawing order (each before its children); empty when the root is not shown.
    std::span<const PlannedView> views() const { return {views_.data(), count_}; }
    // The device pixels the view at `index` and its subviews may draw in (its ancestors' clips applied).
    cairo_rectangle_int_t reach(size_t index) const;
    // The device pixels that no opaque view covers, where the frame's own background shows.
    const std::vector<cairo_rectangle_int_t>& uncovered() const { return uncovered_; }
    // Some picture was not decoded yet when asked whether it hides what lies under it: planning again
    // once it is may leave out more.
    bool provisional() const { return provisional_; }

private:
    std::optional<Badge<Compositor>> key_;
    struct Work;
    void visit(View& view, const cairo_matrix_t& parent, bool isUnplacedRoot, bool inGroup);
    void addPictureOpaque(const Image& picture, const cairo_matrix_t& m, const struct Rect& b, size_t index);
    void findHidden();

    Options options_;
    size_t count_ = 0;  // views planned so far in this build
    bool stopped_ = false;  // Options::leaveOut reached
    bool provisional_ = false;
    std::vector<PlannedView> views_;  // the first count_ are this plan's; the rest keep their storage
    std::vector<cairo_rectangle_int_t> uncovered_;
    std::unique_ptr<Work> work_;
};

}  // namespace zv
