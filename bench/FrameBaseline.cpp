/*
 * Records one steady frame as a flat list of drawing operations and replays it with direct cairo
 * calls. The constructor has the compositor plan the frame, visit walks the planned views in paint
 * order while keeping the current clips in clips_, and add stores ops with their own matrix, alpha
 * and clips. paint then runs through the list without walking the views again. Content and overlay
 * ops still hold raw view pointers, so the views must outlive the recording.
 */
#include "FrameBaseline.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <typeinfo>

#include "platform/graphics/Image.h"
#include "platform/render/FramePlan.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

using namespace zv;

namespace zvbench {
namespace {

}  // namespace

// Time and scale are read once, so each replay shows the same instant, including the same frame of
// an animated image.
FrameBaseline::FrameBaseline(Application& app, ContentPaints contents)
    : contents_(std::move(contents)), now_(app.clock().now()), scale_(app.scale()) {
    cairo_matrix_t root;
    cairo_matrix_init_scale(&root, scale_, scale_);
    FramePlan::Options options;
    options.now = now_;
    options.scale = scale_;
    options.width = app.compositor().pixelWidth();
    options.height = app.compositor().pixelHeight();
    FramePlan plan;
    Compositor::planFrame(plan, app.window(), root, options);
    backdrop_ = plan.uncovered();
    // With no views only the backdrop is painted, and visit has no index 0 to read.
    if (plan.views().empty()) return;

    visit(plan, 0);
}

// Views lie in the plan parent first, `last` being the index where a view's subtree ends. If view
// 0 ends at 4 and its child 1 ends at 3, the loop visits 1 and then 4, leaving 2 and 3 to the call
// for 1.
void FrameBaseline::visit(const FramePlan& plan, size_t index) {
    const PlannedView& v = plan.views()[index];
    // Skips the whole subtree, not just this view.
    if (v.covered) return;
    if (v.snapshots) throw std::logic_error("a steady frame has no running transition");
    // The stack height on entry; the resize at the end drops whatever this view pushed.
    size_t depth = clips_.size();
    if (!v.clip.empty()) clips_.push_back({v.clip, {}, {}});
    if (!v.lookCovered) {
        bool clipLook = !v.lookClip.empty();
        // This clip holds for the view's own look alone, so it is popped before the children are
        // visited.
        if (clipLook) clips_.push_back({v.lookClip, {}, {}});
        add(v, false);
        if (clipLook) clips_.pop_back();
    }
    // Pushed after the look, so the bounds limit the children and the overlay but not the view's
    // own background.
    if (v.view->clipsToBounds()) clips_.push_back({{}, v.matrix, v.state.bounds});
    for (size_t child = index + 1; child <= v.last; child = plan.views()[child].last + 1) visit(plan, child);
    add(v, true);
    clips_.resize(depth);
}

void FrameBaseline::add(const PlannedView& v, bool overlay) {
    const Rect& b = v.state.bounds;
    // Alphas multiply: a colour of alpha 0.5 on a view of alpha 0.5 is recorded as 0.25.
    auto push = [&](Op op) {
        op.matrix = v.matrix;
        op.alpha *= v.state.alpha;
        op.clips = clips_;
        ops_.push_back(std::move(op));
    };
    auto drawnByView = [&](Kind kind) {
        Op op;
        op.kind = kind;
        op.view = v.view;
        // The supplied paint is kept as a pointer into contents_, so that map must stay unchanged
        // while the ops are in use.
        if (auto given = contents_.find(v.view); kind == Kind::Content && given != contents_.end())
            op.paint = &given->second;
        push(std::move(op));
    };
    auto filled = [&](Kind kind) {
        Op op;
        op.kind = kind;
        op.boxes = {{{b.x, b.y, b.width, b.height}, false}};
        return op;
    };
    if (overlay) {
        if (dynamic_cast<ScrollView*>(v.view)) drawnByView(Kind::Overlay);
        return;
    }
    const Color& bg = v.view->backgroundColor();
    // A pattern takes precedence over the plain colour, and a clear colour records nothing.
    if (bg.pattern) {
        if (CairoPattern p = bg.pattern->createPattern({b.x, b.y})) {
            Op op = filled(Kind::Pattern);
            op.pattern = std::move(p);
            push(std::move(op));
        }
    } else if (!bg.isClear()) {
        Op op = filled(Kind::Fill);
        op.red = bg.red, op.green = bg.green, op.blue = bg.blue, op.alpha = bg.alpha;
        push(std::move(op));
    }
    std::shared_ptr<Image> picture;
    Rect rect = b;
    double alpha = 1;
    if (auto* button = dynamic_cast<Button*>(v.view)) {
        picture = button->currentBackgroundImage();
        if (button->dimmed()) alpha = Button::kDisabledOpacity;
    } else if (auto* image = dynamic_cast<ImageView*>(v.view)) {
        int frame = image->frameIndexAt(now_);
        // A negative index means no animation frame applies, so the still image is used.
        picture = frame >= 0 ? image->animationImages()[frame] : image->image();
        if (picture) rect = image->placement(*picture);
    } else if (typeid(*v.view) != typeid(View) && typeid(*v.view) != typeid(Window)) {
        // The test compares exact types because a dynamic_cast to View would match the subclasses
        // too. A plain View or Window goes on with no picture and stops at the next check.
        drawnByView(Kind::Content);  // text and the like: drawn by the view
        return;
    }
    if (!picture || !picture->surface() || picture->coverage().blank || rect.empty()) return;
    // Where the picture lands one pixel on one, only its visible tiles, the opaque ones copied.
    double sx = picture->pixelWidth() / rect.width, sy = picture->pixelHeight() / rect.height;
    const cairo_matrix_t& m = v.matrix;
    double dx = m.xx * rect.x + m.x0, dy = m.yy * rect.y + m.y0;
    // Exact means unrotated, one picture pixel per device pixel, and starting on a whole pixel. A
    // 200-pixel picture across 100 points has sx = 2 and fits a matrix scale of 2, but starting at
    // device x 20.5 it fails.
    bool exact = m.xy == 0 && m.yx == 0 && m.xx == sx && m.yy == sy && dx == std::round(dx) && dy == std::round(dy);
    Op op;
    op.kind = Kind::Picture;
    op.alpha = alpha;
    op.pattern = CairoPattern(cairo_pattern_create_for_surface(picture->surface()));
    // A pattern matrix maps drawing coordinates to picture pixels. The translation applies first:
    // with sx = 2, a point 10 right of rect.x reads pixel column 20.
    cairo_matrix_t toPixels;
    cairo_matrix_init_scale(&toPixels, sx, sy);
    cairo_matrix_translate(&toPixels, -rect.x, -rect.y);
    cairo_pattern_set_matrix(op.pattern.get(), &toPixels);
    if (!exact) {
        cairo_pattern_set_filter(op.pattern.get(), CAIRO_FILTER_GOOD);
        // Repeats the edge pixels outwards, so filtering at the border does not mix in
        // transparency.
        cairo_pattern_set_extend(op.pattern.get(), CAIRO_EXTEND_PAD);
    }
    const ImageCoverage& c = picture->coverage();
    // Converts tiles from picture pixels to points: with sx = 2, a tile at x 64 starts 32 points
    // right of rect.x.
    auto boxes = [&](const std::vector<cairo_rectangle_int_t>& tiles, bool copy) {
        for (const auto& t : tiles)
            op.boxes.push_back({{rect.x + t.x / sx, rect.y + t.y / sy, t.width / sx, t.height / sy}, copy});
    };
    if (exact && !c.copy.empty()) {
        // Copied tiles come first as one run, so the replay changes operator once between them and
        // the blended ones.
        boxes(c.copy, true);
        boxes(c.blend, false);
    } else if (exact && !c.visible.empty()) {
        boxes(c.visible, false);
    } else if (double across = std::min(std::hypot(m.xx, m.yx) / sx, std::hypot(m.xy, m.yy) / sy);
               !c.visible.empty() && across >= 1.0 / 64) {
        // Turned or scaled: the visible tiles widened by the filter's reach, as the frame has them.
        int reach = 1 + int(std::ceil(1 / std::min(across, 1.0)));
        // `across` is device pixels per picture pixel in the tighter direction: 0.25 gives a reach
        // of 1 + 4 = 5 pixels, and 1 or more gives 2. The region merges widened tiles that overlap
        // into rectangles that do not.
        cairo_region_t* widened = cairo_region_create();
        for (const auto& t : c.visible) {
            int x0 = std::max(0, t.x - reach), y0 = std::max(0, t.y - reach);
            int x1 = std::min(picture->pixelWidth(), t.x + t.width + reach);
            int y1 = std::min(picture->pixelHeight(), t.y + t.height + reach);
            cairo_rectangle_int_t r{x0, y0, x1 - x0, y1 - y0};
            cairo_region_union_rectangle(widened, &r);
        }
        std::vector<cairo_rectangle_int_t> tiles(cairo_region_num_rectangles(widened));
        for (size_t k = 0; k < tiles.size(); ++k) cairo_region_get_rectangle(widened, int(k), &tiles[k]);
        cairo_region_destroy(widened);
        boxes(tiles, false);
    } else {
        // Without tile data, or when shrunk below 1/64, the whole rectangle is drawn.
        op.boxes.push_back({{rect.x, rect.y, rect.width, rect.height}, false});
    }
    push(std::move(op));
}

void FrameBaseline::paint(cairo_t* cr, const FrameDamage& damage) const {
    cairo_save(cr);
    if (!damage.whole) {
        // Damage rectangles are in device pixels, hence the identity matrix. An empty list clips
        // everything away.
        cairo_identity_matrix(cr);
        for (const auto& r : damage.rects) cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        cairo_clip(cr);
    }
    paint(cr);
    cairo_restore(cr);
}

void FrameBaseline::paint(cairo_t* cr) const {
    if (!backdrop_.empty()) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        for (const auto& r : backdrop_) cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        cairo_fill(cr);
    }
    DrawContext context{now_, scale_};
    for (const Op& op : ops_) {
        bool clipped = !op.clips.empty();
        if (clipped) {
            cairo_save(cr);
            // Clips intersect one after another. cairo fixes each in device space when it is set,
            // so changing the matrix for the next step does not move it.
            for (const ClipStep& step : op.clips) {
                if (!step.device.empty()) {
                    cairo_identity_matrix(cr);
                    for (const auto& r : step.device) cairo_rectangle(cr, r.x, r.y, r.width, r.height);
                } else {
                    cairo_set_matrix(cr, &step.matrix);
                    cairo_rectangle(cr, step.bounds.x, step.bounds.y, step.bounds.width, step.bounds.height);
                }
                cairo_clip(cr);
            }
        }
        cairo_set_matrix(cr, &op.matrix);
        switch (op.kind) {
            case Kind::Content:
                if (op.paint) (*op.paint)(cr);
                else op.view->drawContent(cr, context);
                break;
            case Kind::Overlay: op.view->drawOverlay(cr, context); break;
            // The colour's alpha goes into the source here, which is why the alpha branch below
            // leaves fills out.
            case Kind::Fill: cairo_set_source_rgba(cr, op.red, op.green, op.blue, op.alpha); [[fallthrough]];
            case Kind::Pattern:
            case Kind::Picture: {
                if (op.kind != Kind::Fill) cairo_set_source(cr, op.pattern.get());
                bool copying = false;
                for (const Box& box : op.boxes) {
                    if (box.copy != copying) {
                        // Draws the boxes gathered so far under the old operator before switching.
                        // For copy, copy, blend, the first box finds an empty path, the third
                        // draws both copies, and the fill after the loop draws the blend.
                        cairo_fill(cr);
                        cairo_set_operator(cr, box.copy ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
                        copying = box.copy;
                    }
                    cairo_rectangle(cr, box.rect.x, box.rect.y, box.rect.width, box.rect.height);
                }
                if (op.kind != Kind::Fill && op.alpha < 1) {
                    cairo_clip(cr);
                    cairo_paint_with_alpha(cr, op.alpha);
                } else {
                    cairo_fill(cr);
                }
                cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
                break;
            }
        }
        if (clipped) cairo_restore(cr);
        else cairo_identity_matrix(cr);
    }
}

// Counts pixels whose 32-bit values differ, however small the difference, so both surfaces need a
// four-byte format. On a size mismatch all of a's pixels count: 320 x 480 gives 153600.
size_t differingPixels(cairo_surface_t* a, cairo_surface_t* b) {
    // Pending drawing must reach memory before the pixels are read directly.
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
    if (w != cairo_image_surface_get_width(b) || h != cairo_image_surface_get_height(b)) return size_t(w) * h;
    size_t differ = 0;
    for (int y = 0; y < h; ++y) {
        // Rows are found by stride, since they may be padded and the two strides may differ.
        auto* ra = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a));
        auto* rb = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(b) + y * cairo_image_surface_get_stride(b));
        for (int x = 0; x < w; ++x) differ += ra[x] != rb[x];
    }
    return differ;
}

}  // namespace zvbench
