/*
 * Checks that a cairo context's target can be written as plain memory, and works out which pixels
 * may be touched. open() turns the clip into boxes in the rectangle's own coordinates, cut to both
 * rectangle and surface, so that spans taken from them need no further bounds check. Direct writes
 * belong after open() or reclaim(), which flush cairo's drawing, and before handBack(), which
 * marks the boxes dirty.
 */
#include "platform/graphics/PixelAccess.h"

#include <cmath>
#include <memory>

namespace zv {
namespace {

struct RectListRelease {
    void operator()(cairo_rectangle_list_t* list) const { cairo_rectangle_list_destroy(list); }
};

}  // namespace

std::optional<PixelAccess> PixelAccess::open(cairo_t* cr, int w, int h) {
    cairo_surface_t* target = cairo_get_group_target(cr);
    // Inside a pushed group, drawing goes to the group's surface and the two targets differ.
    if (w <= 0 || h <= 0 || target != cairo_get_target(cr) ||
        cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE)
        return std::nullopt;
    cairo_format_t format = cairo_image_surface_get_format(target);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return std::nullopt;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0 || m.x0 != std::round(m.x0) || m.y0 != std::round(m.y0))
        return std::nullopt;
    // Far off the target (and past what an int holds) there is nothing to write.
    constexpr double kFar = 1 << 30;
    if (std::abs(m.x0) > kFar || std::abs(m.y0) > kFar) return std::nullopt;
    double dx = 0, dy = 0;
    cairo_surface_get_device_offset(target, &dx, &dy);
    if (dx != 0 || dy != 0) return std::nullopt;
    std::unique_ptr<cairo_rectangle_list_t, RectListRelease> clip(cairo_copy_clip_rectangle_list(cr));
    // A clip that is not made of whole rectangles comes back with an error status.
    if (!clip || clip->status != CAIRO_STATUS_SUCCESS) return std::nullopt;

    PixelAccess t;
    t.target_ = target;
    t.ox_ = int(m.x0), t.oy_ = int(m.y0);
    t.w_ = w, t.h_ = h;
    int tw = cairo_image_surface_get_width(target), th = cairo_image_surface_get_height(target);
    for (int k = 0; k < clip->num_rectangles; ++k) {
        // Clip rectangles come in user space, which is the rectangle's own pixels.
        const cairo_rectangle_t& r = clip->rectangles[k];
        // The slack absorbs rounding noise: r.x = 2.0000000001 still starts at 2, not 3. The
        // surface's edges are shifted into the same coordinates, so ox_ = -4 makes column 4 the
        // first writable one.
        ClipBox b{std::max({0, int(std::ceil(r.x - 1e-9)), -t.ox_}), std::max({0, int(std::ceil(r.y - 1e-9)), -t.oy_}),
                  std::min({w, int(std::floor(r.x + r.width + 1e-9)), tw - t.ox_}),
                  std::min({h, int(std::floor(r.y + r.height + 1e-9)), th - t.oy_})};
        if (b.x1 > b.x0 && b.y1 > b.y0) t.clip_.push_back(b);
    }
    cairo_surface_flush(target);
    t.data_ = cairo_image_surface_get_data(target);
    t.stride_ = cairo_image_surface_get_stride(target);
    return t;
}

PixelAccess::PixelAccess(PixelAccess&& other) noexcept
    : target_(other.target_),
      data_(other.data_),
      stride_(other.stride_),
      ox_(other.ox_),
      oy_(other.oy_),
      w_(other.w_),
      h_(other.h_),
      clip_(std::move(other.clip_)),
      wrote_(other.wrote_) {
    // With no target, the moved-from object's destructor marks nothing.
    other.target_ = nullptr;
}

void PixelAccess::handBack() {
    // Everything that may have been written: tracking each span's box would cost every short row.
    if (target_ && wrote_) {
        for (const ClipBox& c : clip_)
            cairo_surface_mark_dirty_rectangle(target_, ox_ + c.x0, oy_ + c.y0, c.x1 - c.x0, c.y1 - c.y0);
    }
    // Keeps the destructor from marking the same boxes again after an explicit call.
    wrote_ = false;
}

}  // namespace zv
