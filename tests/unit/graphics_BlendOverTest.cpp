// Pictures blended without cairo come out as cairo blends them, to the bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "TestPlatform.h"
#include "platform/graphics/BlendOver.h"
#include "platform/graphics/CairoHandles.h"
#include "platform/graphics/Image.h"

using namespace zv;

namespace {

std::uint32_t* pixels(cairo_surface_t* s, int y = 0) {
    cairo_surface_flush(s);
    return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
}

// A premultiplied pixel of alpha a, its colour channels at most a.
std::uint32_t premultiplied(unsigned a, unsigned seed) {
    auto channel = [&](unsigned k) { return a ? (seed * (k + 3) * 37u) % (a + 1) : 0u; };
    return a << 24 | channel(0) << 16 | channel(1) << 8 | channel(2);
}

// A picture of w x h as PNG bytes, in three upright bands, each wholly clear (' '), opaque ('#') or
// translucent ('~', every alpha level across it, colours changing down it).
std::vector<std::uint8_t> picturePng(int w, int h, const char* bands) {
    CairoSurface s = CairoSurface::image(CAIRO_FORMAT_ARGB32, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            char band = bands[x * 3 / w];
            unsigned a = band == ' ' ? 0 : band == '#' ? 255 : unsigned(x * 255 / (w - 1));
            pixels(s.get(), y)[x] = premultiplied(a, unsigned(y));
        }
    cairo_surface_mark_dirty(s.get());
    return zvtest::pngBytes(s.get());
}

CairoSurface backdrop(int w, int h) {
    CairoSurface s = CairoSurface::image(CAIRO_FORMAT_ARGB32, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pixels(s.get(), y)[x] = 0xFF000000u | std::uint32_t(x * 0x030507 + y * 0x0B0D11);
    cairo_surface_mark_dirty(s.get());
    return s;
}

}  // namespace

TEST(BlendOver, EveryAlphaOverEveryKindOfPixelAsCairoBlends) {
    // Every alpha level, in runs of each length up to three steps of eight and a tail.
    constexpr int kCount = 256 + 27;
    CairoSurface src = CairoSurface::image(CAIRO_FORMAT_ARGB32, kCount, 1);
    CairoSurface byCairo = backdrop(kCount, 1), ours = backdrop(kCount, 1);
    for (int i = 0; i < kCount; ++i) {
        // Some eights wholly opaque or wholly clear, the rest mixed.
        unsigned a = i < 256 ? unsigned(i) : (i < 264 ? 255u : (i < 272 ? 0u : unsigned(i * 53) % 256));
        pixels(src.get())[i] = premultiplied(a, unsigned(i));
    }
    // A translucent backdrop too, where the alphas add.
    for (int i = 0; i < kCount; i += 3)
        pixels(byCairo.get())[i] = pixels(ours.get())[i] = premultiplied(unsigned(i) % 256, 7);
    cairo_surface_mark_dirty(src.get());
    cairo_surface_mark_dirty(byCairo.get());
    {
        CairoContext cr = makeContext(byCairo);
        cairo_set_source_surface(cr.get(), src.get(), 0, 0);
        cairo_paint(cr.get());
    }
    for (int offset : {0, 5}) {
        std::vector<std::uint32_t> want(pixels(byCairo.get()), pixels(byCairo.get()) + kCount);
        std::vector<std::uint32_t> out(pixels(ours.get()), pixels(ours.get()) + kCount);
        blendOver(out.data() + offset, pixels(src.get()) + offset, kCount - offset);
        for (int i = offset; i < kCount; ++i) ASSERT_EQ(out[size_t(i)], want[size_t(i)]) << "pixel " << i;
    }
    // Runs shorter than a step (a frame's thin borders) and a little longer (the last eight overlap the
    // step before): blended within the run, untouched beside it.
    for (int length = 1; length <= 17; ++length)
        for (int start = 0; start + length + 8 <= kCount; start += 37) {
            std::vector<std::uint32_t> out(pixels(ours.get()), pixels(ours.get()) + kCount);
            blendOver(out.data() + start, pixels(src.get()) + start, length);
            for (int i = 0; i < kCount; ++i) {
                bool inside = i >= start && i < start + length;
                ASSERT_EQ(out[size_t(i)], inside ? pixels(byCairo.get())[i] : pixels(ours.get())[i])
                    << "run of " << length << " from " << start << ", pixel " << i;
            }
        }
}

TEST(BlendOver, PicturesDrawnOnePixelOnOneMatchCairoUnderEveryClip) {
    struct Case {
        const char* what;
        int width, height;
        const char* bands;
        double scale;
        bool clip, round;
    } cases[] = {
        {"unclipped", 61, 23, "~~~", 1, false, false},
        {"clipped to a rectangle", 61, 23, "~~~", 1, true, false},
        {"clipped to a circle (cairo draws it)", 61, 23, "~~~", 1, true, true},
        {"two pixels a point", 61, 23, "~~~", 2, false, false},
        // Large enough that only its visible tiles are read, and its opaque ones copied.
        {"clear, opaque and translucent bands", 390, 200, " #~", 1, true, false},
        {"mostly clear", 390, 200, "  ~", 1, false, false},
    };
    for (const Case& c : cases) {
        auto image = Image::fromData(picturePng(c.width, c.height, c.bands));
        ASSERT_TRUE(image) << c.what;
        const int w = 420, h = 230;
        CairoSurface ours = backdrop(w, h), byCairo = backdrop(w, h);
        Rect rect{7, 5, c.width / c.scale, c.height / c.scale};
        for (bool straight : {true, false}) {
            CairoContext cr = makeContext(straight ? ours : byCairo);
            cairo_scale(cr.get(), c.scale, c.scale);
            if (c.clip) {
                if (c.round)
                    cairo_arc(cr.get(), 20, 15, 9, 0, 6.3);
                else
                    cairo_rectangle(cr.get(), 12, 2, c.width / 2, c.height - 7);
                cairo_clip(cr.get());
            }
            if (straight) {
                image->draw(cr.get(), rect);
            } else {
                cairo_set_source_surface(cr.get(), image->surface(), rect.x, rect.y);
                if (c.scale != 1) {
                    cairo_matrix_t m;
                    cairo_matrix_init_scale(&m, c.scale, c.scale);
                    cairo_matrix_translate(&m, -rect.x, -rect.y);
                    cairo_pattern_set_matrix(cairo_get_source(cr.get()), &m);
                }
                cairo_paint(cr.get());
            }
        }
        int differing = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) differing += pixels(ours.get(), y)[x] != pixels(byCairo.get(), y)[x];
        EXPECT_EQ(differing, 0) << c.what;
    }
}

TEST(ImageDraw, TurnedAndScaledPicturesLeaveOutOnlyWhatIsClear) {
    // Large and mostly clear, so that only its visible tiles are drawn; the clear part ends on a tile's
    // edge, so that the smoothing of the first visible column reaches into a tile left out.
    auto image = Image::fromData(picturePng(384, 200, "  ~"));
    ASSERT_TRUE(image);
    struct Case {
        const char* what;
        double angle, scale;
    } cases[] = {{"turned", 0.6, 1}, {"turned and enlarged", 0.3, 1.7}, {"turned and shrunk", -0.4, 0.35}};
    for (const Case& c : cases) {
        const int w = 520, h = 460;
        CairoSurface ours = backdrop(w, h), byCairo = backdrop(w, h);
        Rect rect{0, 0, 384, 200};
        for (bool drawn : {true, false}) {
            CairoContext cr = makeContext(drawn ? ours : byCairo);
            cairo_translate(cr.get(), 200, 60);
            cairo_rotate(cr.get(), c.angle);
            cairo_scale(cr.get(), c.scale, c.scale);
            if (drawn) {
                image->draw(cr.get(), rect);
            } else {
                // The whole picture, as cairo draws it.
                cairo_set_source_surface(cr.get(), image->surface(), 0, 0);
                cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_GOOD);
                cairo_pattern_set_extend(cairo_get_source(cr.get()), CAIRO_EXTEND_PAD);
                cairo_rectangle(cr.get(), rect.x, rect.y, rect.width, rect.height);
                cairo_fill(cr.get());
            }
        }
        // Cairo composites a path of several boxes a rounding step or two apart from one rectangle, and
        // may smooth a pixel of the outline a little differently; a smoothed edge left out inside the
        // picture would differ by far more.
        int rounded = 0, worst = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint32_t p = pixels(ours.get(), y)[x], q = pixels(byCairo.get(), y)[x];
                for (int shift = 0; shift < 32; shift += 8) {
                    int d = std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF));
                    rounded += d > 2;
                    worst = std::max(worst, d);
                }
            }
        EXPECT_LE(rounded, 64) << c.what;
        EXPECT_LE(worst, 8) << c.what;
    }
}

TEST(ImageDraw, APictureFarOffTheTargetDrawsNothingOnIt) {
    auto image = Image::fromData(picturePng(61, 23, "#~#"));
    ASSERT_TRUE(image);
    CairoSurface target = backdrop(100, 60), untouched = backdrop(100, 60);
    {
        CairoContext cr = makeContext(target);
        // Whole pixels, 2^32 + 10 to the right: as an int, 10.
        cairo_translate(cr.get(), 4294967306.0, 20);
        image->draw(cr.get(), {0, 0, 61, 23});
    }
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(pixels(target.get(), y)[x], pixels(untouched.get(), y)[x]) << x << "," << y;
}
