#pragma once
// The bare cairo paint of what one app frame shows: each picture and fill of the views that show at
// least in part (what shows nowhere is in neither), each whole, at its own size and place, in its own
// pixel format, straight onto a surface like the framebuffer: no tree walk, no saves, no groups, no
// per-view set-up. The black backdrop is one whole fill when any of it shows. Text is drawn by its text
// view, as in the frame (pango's paint of the view's cached layout). Where the frame leaves out what
// opaque parts hide, or transparent tiles of a picture, it does less than this.
#include <cairo.h>

#include <vector>

#include "platform/app/Application.h"
#include "platform/graphics/CairoHandles.h"

namespace zvbench {

class FrameBaseline {
public:
    // What the app's next frame at its clock's time draws; no running transitions allowed.
    explicit FrameBaseline(zv::Application& app);
    void paint(cairo_t* cr) const;
    // How many pictures and fills it paints.
    size_t paints() const { return ops_.size(); }

private:
    struct Op {
        zv::CairoSurface picture;  // or a fill of `colour` when empty
        double red = 0, green = 0, blue = 0, alpha = 0;
        double x = 0, y = 0, width = 0, height = 0;  // device pixels
        double sx = 1, sy = 1;                       // picture pixels to device pixels
        bool repeat = false;
        zv::View* text = nullptr;  // drawn by the view, at `matrix`
        cairo_matrix_t matrix{};
    };
    std::vector<Op> ops_;
    double now_ = 0, scale_ = 1;
};

// Two full layers, the old look and the new, painted one over the other in the formats given: what a
// transition frame must at least do.
void paintTwoLayers(cairo_t* cr, cairo_surface_t* under, cairo_surface_t* over);

}  // namespace zvbench
