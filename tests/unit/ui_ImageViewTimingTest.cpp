#include <gtest/gtest.h>

#include <cairo.h>

#include <memory>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"

namespace {

// Frame timing far into a run, where the frame count passes any integer type and the
// next frame's time rounds to the present.
TEST(ImageViewTiming, FramesStayInRangeAndRedrawsLieAheadFarIntoARun) {
    zv::ImageView view(zv::Rect{0, 0, 10, 10});
    view.setAnimationImages(std::vector<std::shared_ptr<zv::Image>>(50));
    view.setAnimationDuration(50 / 30.0);
    view.startAnimating();
    ASSERT_EQ(view.frameIndexAt(0), 0);  // the clock starts at the first draw

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 10, 10);
    cairo_t* cr = cairo_create(surface);
    for (double now : {1.0, 1e9, 4e17, 1e200}) {
        SCOPED_TRACE(now);
        const int index = view.frameIndexAt(now);
        EXPECT_GE(index, 0);
        EXPECT_LT(index, 50);
        zv::DrawContext context;
        context.now = now;
        view.drawContent(cr, context);
        EXPECT_GT(context.nextRedraw, now);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

}  // namespace
