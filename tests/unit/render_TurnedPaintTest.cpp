/*
 * Compares paintTurned() with cairo's own painting of a rotated picture, and checks that it keeps
 * to the clip and returns false for targets it leaves to cairo. Both painters draw the same
 * picture over equal grey backgrounds, so blending and edge coverage are compared along with the
 * sampling. Each surface is flushed before its bytes are read directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/graphics/CairoHandles.h"
#include "platform/render/TurnedPaint.h"

using namespace zv;

namespace {

// A picture with detail in every channel and a transparent corner.
CairoSurface testPicture(int w, int h) {
    CairoSurface s = CairoSurface::image(CAIRO_FORMAT_ARGB32, w, h);
    CairoContext cr = makeContext(s);
    // Tiles of 8 pixels whose channels repeat after 64, 48 and 80 pixels, so a shift or a swapped
    // channel shows up. The tile at (8, 16) gets red 8/64, green 16/48 and blue 24/80.
    for (int y = 0; y < h; y += 8)
        for (int x = 0; x < w; x += 8) {
            cairo_set_source_rgba(cr.get(), (x % 64) / 64.0, (y % 48) / 48.0, ((x + y) % 80) / 80.0, 1);
            cairo_rectangle(cr.get(), x, y, 8, 8);
            cairo_fill(cr.get());
        }
    // The clear operator zeroes alpha as well as colour, whatever the source, and so leaves a
    // fully transparent 24x24 corner.
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(cr.get(), 0, 0, 24, 24);
    cairo_fill(cr.get());
    return s;
}

// An opaque background that is not black, so that transparent picture pixels have something to let
// through.
CairoSurface grey(int w, int h) {
    CairoSurface s = CairoSurface::image(CAIRO_FORMAT_ARGB32, w, h);
    CairoContext cr = makeContext(s);
    cairo_set_source_rgb(cr.get(), 0.3, 0.3, 0.3);
    cairo_paint(cr.get());
    return s;
}

}  // namespace

// Beside cairo's own bilinear paint of the same turned picture: the same look, off by rounding only.
TEST(TurnedPaint, LooksLikeCairosTurnedPaintAtEveryAngle) {
    CairoSurface picture = testPicture(160, 100);
    for (double degrees : {3.0, 30.0, 45.0, 80.0, 89.5, 90.0, 135.0}) {
        cairo_matrix_t m;
        // Points pass through these calls in reverse: the picture's centre (80, 50) moves to the
        // origin, is turned, and lands at (120, 110), the middle of the target. Half the diagonal
        // is about 94, so the picture fits at any angle.
        cairo_matrix_init_translate(&m, 120, 110);
        cairo_matrix_rotate(&m, degrees * M_PI / 180);
        cairo_matrix_translate(&m, -80, -50);
        CairoSurface ours = grey(240, 220), theirs = grey(240, 220);
        {
            CairoContext cr = makeContext(ours);
            ASSERT_TRUE(paintTurned(cr.get(), picture.get(), m));
        }
        {
            CairoContext cr = makeContext(theirs);
            cairo_set_matrix(cr.get(), &m);
            cairo_set_source_surface(cr.get(), picture.get(), 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_BILINEAR);
            // Padding repeats the border pixels, so sampling does not fade towards transparent
            // there and the rectangle alone shapes the edge.
            cairo_pattern_set_extend(cairo_get_source(cr.get()), CAIRO_EXTEND_PAD);
            cairo_rectangle(cr.get(), 0, 0, 160, 100);
            cairo_fill(cr.get());
        }
        cairo_surface_flush(ours.get());
        cairo_surface_flush(theirs.get());
        long total = 0;
        int worst = 0;
        for (int y = 0; y < 220; ++y) {
            // The stride counts bytes, so the row offset is added before the cast to 32-bit
            // pixels.
            auto* a = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(ours.get()) +
                                                             y * cairo_image_surface_get_stride(ours.get()));
            auto* b = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(theirs.get()) +
                                                             y * cairo_image_surface_get_stride(theirs.get()));
            for (int x = 0; x < 240; ++x)
                for (int shift = 0; shift < 32; shift += 8) {
                    // Converted to int first, because an unsigned difference such as 10 - 12 would
                    // wrap.
                    int d = std::abs(int((a[x] >> shift) & 0xFF) - int((b[x] >> shift) & 0xFF));
                    worst = std::max(worst, d);
                    total += d;
                }
        }
        // Edge pixels may differ more (coverage against cairo's area sampling), never by much.
        EXPECT_LE(worst, 48) << degrees;
        // The average over 240 * 220 * 4 = 211200 channel values, so the differences may add up to
        // just under 126720.
        EXPECT_LT(double(total) / (240 * 220 * 4), 0.6) << degrees;
    }
}

TEST(TurnedPaint, KeepsToTheClipAndRefusesWhatItCannotPaint) {
    CairoSurface picture = testPicture(64, 64);
    cairo_matrix_t m;
    cairo_matrix_init_rotate(&m, 0.3);
    CairoSurface target = grey(100, 100);
    CairoContext cr = makeContext(target);
    cairo_rectangle(cr.get(), 0, 0, 50, 100);
    cairo_clip(cr.get());
    ASSERT_TRUE(paintTurned(cr.get(), picture.get(), m));
    cairo_surface_flush(target.get());
    // Row 40 is used because pixel (30, 40) maps back to about (40, 29) in the picture, past its
    // cleared corner. Pixel 99 lies outside the clip and serves as the plain grey reference.
    auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(target.get()) +
                                                       40 * cairo_image_surface_get_stride(target.get()));
    EXPECT_NE(row[30], row[99]);  // painted inside the clip
    EXPECT_EQ(row[60], row[99]);  // untouched outside it
    // A clip that is not whole pixels, or a surface that is not an image: cairo's to paint.
    cairo_reset_clip(cr.get());
    cairo_arc(cr.get(), 50, 50, 30, 0, 2 * M_PI);
    cairo_clip(cr.get());
    EXPECT_FALSE(paintTurned(cr.get(), picture.get(), m));
    // A recording surface keeps drawing operations and has no pixel memory to write into. Null
    // extents make it unbounded.
    CairoSurface recording = CairoSurface::adopt(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr));
    CairoContext other = makeContext(recording);
    EXPECT_FALSE(paintTurned(other.get(), picture.get(), m));
}
