#include <gtest/gtest.h>

#include <pango/pango.h>

#include <cstdint>
#include <string>

#include "platform/graphics/CairoHandles.h"
#include "platform/web/WebFonts.h"

using namespace zv;

// A word whose glyphs run past 2^31 pango units (some 2 million points): its end is drawn where
// it lies, not wrapped round to the far left.
TEST(WebFonts, TheEndOfAWordLongerThanAnIntOfPangoUnitsIsDrawnInPlace) {
    WebFonts fonts;
    auto font = fonts.create("monospace", {.size = 16});
    const std::string word(300000, 'W');
    // Pango's own extents of such a line overflow too: the width is the letter's advance times its count.
    auto ten = fonts.glyphWidth(*font, std::string(10, 'W'));
    ASSERT_TRUE(ten);
    const double width = *ten / 10 * double(word.size());
    ASSERT_GT(width * PANGO_SCALE, double(INT32_MAX));

    auto surface = CairoSurface::image(CAIRO_FORMAT_ARGB32, 200, 30);
    {
        auto cr = makeContext(surface);
        fonts.drawText(cr.get(), *font, word, 150 - width, 20);  // the word's last few letters in sight
    }
    cairo_surface_flush(surface.get());
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    int inked = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 200; ++x) inked += data[y * cairo_image_surface_get_stride(surface.get()) + x * 4 + 3] != 0;
    EXPECT_GT(inked, 50);
}
