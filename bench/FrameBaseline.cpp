#include "FrameBaseline.h"

#include <stdexcept>

#include "platform/graphics/Image.h"
#include "platform/render/FramePlan.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"

using namespace zv;

namespace zvbench {
namespace {

// The device rectangle of a view's bounds (the screens measured have no rotated views).
void deviceRect(const cairo_matrix_t& m, const Rect& b, double& x, double& y, double& w, double& h) {
    x = b.x, y = b.y;
    double x1 = b.maxX(), y1 = b.maxY();
    cairo_matrix_transform_point(&m, &x, &y);
    cairo_matrix_transform_point(&m, &x1, &y1);
    w = x1 - x, h = y1 - y;
}

}  // namespace

FrameBaseline::FrameBaseline(Application& app) : now_(app.clock().now()), scale_(app.scale()) {
    cairo_matrix_t root;
    cairo_matrix_init_scale(&root, scale_, scale_);
    FramePlan::Options options;
    options.now = now_;
    options.scale = scale_;
    options.width = app.compositor().pixelWidth();
    options.height = app.compositor().pixelHeight();
    FramePlan plan;
    Compositor::planFrame(plan, app.window(), root, options);

    // The black backdrop, whole, when any of it shows.
    if (!plan.uncovered().empty()) {
        Op black;
        black.alpha = 1;
        black.width = options.width, black.height = options.height;
        ops_.push_back(black);
    }
    for (const PlannedView& v : plan.views()) {
        if (v.snapshots) throw std::logic_error("a steady frame has no running transition");
        // What shows nowhere is in neither; what shows in part is painted whole.
        if (v.covered || v.lookCovered) continue;
        const Rect& b = v.state.bounds;
        Op base;
        deviceRect(v.matrix, b, base.x, base.y, base.width, base.height);

        const Color& bg = v.view->backgroundColor();
        if (bg.pattern && bg.pattern->surface()) {
            Op fill = base;
            fill.picture = CairoSurface::retain(bg.pattern->surface());
            fill.sx = fill.sy = v.matrix.xx / bg.pattern->pixelsPerPoint();
            fill.repeat = true;
            ops_.push_back(std::move(fill));
        } else if (!bg.isClear()) {
            Op fill = base;
            fill.red = bg.red, fill.green = bg.green, fill.blue = bg.blue, fill.alpha = bg.alpha;
            ops_.push_back(std::move(fill));
        }

        std::shared_ptr<Image> picture;
        if (auto* button = dynamic_cast<Button*>(v.view)) {
            picture = button->currentBackgroundImage();
        } else if (auto* image = dynamic_cast<ImageView*>(v.view)) {
            int frame = image->frameIndexAt(now_);
            picture = frame >= 0 ? image->animationImages()[frame] : image->image();
        } else if (dynamic_cast<TextView*>(v.view) || dynamic_cast<Label*>(v.view)) {
            Op text = base;
            text.text = v.view;
            text.matrix = v.matrix;
            ops_.push_back(std::move(text));
            continue;
        }
        if (picture && picture->surface()) {
            Op paint = base;
            paint.picture = CairoSurface::retain(picture->surface());
            paint.sx = base.width / picture->pixelWidth();
            paint.sy = base.height / picture->pixelHeight();
            ops_.push_back(std::move(paint));
        }
    }
}

void FrameBaseline::paint(cairo_t* cr) const {
    for (const Op& op : ops_) {
        if (op.text) {
            cairo_save(cr);
            cairo_set_matrix(cr, &op.matrix);
            DrawContext context{now_, scale_};
            op.text->drawContent(cr, context);
            cairo_restore(cr);
        } else {
            if (!op.picture) {
                cairo_set_source_rgba(cr, op.red, op.green, op.blue, op.alpha);
            } else if (op.sx == 1 && op.sy == 1) {
                cairo_set_source_surface(cr, op.picture.get(), op.x, op.y);
            } else {
                CairoPattern p(cairo_pattern_create_for_surface(op.picture.get()));
                cairo_matrix_t m;
                cairo_matrix_init_scale(&m, 1 / op.sx, 1 / op.sy);
                cairo_matrix_translate(&m, -op.x, -op.y);
                cairo_pattern_set_matrix(p.get(), &m);
                cairo_set_source(cr, p.get());
            }
            if (op.repeat) cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_REPEAT);
            cairo_rectangle(cr, op.x, op.y, op.width, op.height);
            cairo_fill(cr);
        }
    }
}

void paintTwoLayers(cairo_t* cr, cairo_surface_t* under, cairo_surface_t* over) {
    for (cairo_surface_t* layer : {under, over}) {
        cairo_set_source_surface(cr, layer, 0, 0);
        cairo_paint(cr);
    }
}

}  // namespace zvbench
