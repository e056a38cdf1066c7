// Transition frames written straight into the pixels match what cairo draws of the same frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "TestPlatform.h"
#include "platform/animation/TransitionCompositor.h"
#include "platform/animation/TransitionPixels.h"
#include "platform/graphics/CairoHandles.h"

using namespace zv;

namespace {

constexpr int kW = 160, kH = 240;

// An opaque look that changes by one step a pixel in both directions: a wrong offset or scale shows,
// while picking the neighbouring pixel on a sampling tie (nearest sampling, which rounds its positions
// as it likes) stays within a step.
CairoSurface look(int seed) {
    CairoSurface s = CairoSurface::image(CAIRO_FORMAT_RGB24, kW, kH);
    cairo_surface_flush(s.get());
    for (int y = 0; y < kH; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s.get()) +
                                                     y * cairo_image_surface_get_stride(s.get()));
        for (int x = 0; x < kW; ++x)
            row[x] = std::uint32_t(((x + seed) & 0xFF) << 16 | ((y + seed) & 0xFF) << 8 | (((x + y) / 2) & 0xFF));
    }
    cairo_surface_mark_dirty(s.get());
    return s;
}

// One frame drawn on a grey screen, at (10, 20): straight into the pixels, or by cairo alone (through a
// group, where the pixels cannot be written directly).
CairoSurface frame(TransitionType type, TransitionSubtype subtype, double progress, bool byCairo,
                   const cairo_rectangle_t* clip = nullptr) {
    CairoSurface before = look(0), after = look(90);
    CairoSurface screen = CairoSurface::image(CAIRO_FORMAT_ARGB32, kW + 20, kH + 40);
    CairoContext cr = makeContext(screen);
    cairo_set_source_rgb(cr.get(), 0.5, 0.5, 0.5);
    cairo_paint(cr.get());
    if (clip) {
        cairo_rectangle(cr.get(), clip->x, clip->y, clip->width, clip->height);
        cairo_clip(cr.get());
    }
    if (byCairo) cairo_push_group(cr.get());
    drawTransitionFrame(cr.get(), 10, 20, kW, kH, before.get(), after.get(), type, subtype, progress);
    if (byCairo) {
        cairo_pop_group_to_source(cr.get());
        cairo_paint(cr.get());
    }
    cr.reset();
    cairo_surface_flush(screen.get());
    return screen;
}

struct Difference {
    int large = 0;  // pixels differing by more than a rounding step or two
};

Difference compare(cairo_surface_t* a, cairo_surface_t* b) {
    Difference d;
    for (int y = 0; y < cairo_image_surface_get_height(a); ++y)
        for (int x = 0; x < cairo_image_surface_get_width(a); ++x) {
            std::uint32_t p = zvtest::pixelAt(a, x, y), q = zvtest::pixelAt(b, x, y);
            int worst = 0;
            for (int shift = 0; shift < 32; shift += 8)
                worst = std::max(worst, std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)));
            d.large += worst > 2;
        }
    return d;
}

}  // namespace

TEST(TransitionPixels, CrossFadeMatchesItsFormulaForEveryLength) {
    // Lengths that end in each of the wide, narrow and single-pixel loops.
    std::vector<std::uint32_t> before(64), after(64), out(64);
    for (int i = 0; i < 64; ++i) {
        before[i] = 0x00102030u * std::uint32_t(i % 8) + 0x11u * std::uint32_t(i);
        after[i] = 0xFFFFFFu - before[i] * 3;
    }
    for (unsigned weight : {0u, 1u, 128u, 255u, 256u}) {
        for (int n = 1; n <= 40; ++n) {
            std::fill(out.begin(), out.end(), 0u);
            crossFadeOpaque(before.data(), after.data(), out.data(), n, weight);
            for (int i = 0; i < 64; ++i) {
                std::uint32_t expected = 0;
                if (i < n) {
                    expected = 0xFF000000u;
                    for (int shift = 0; shift < 24; shift += 8) {
                        unsigned b = (before[i] >> shift) & 0xFF, a = (after[i] >> shift) & 0xFF;
                        expected |= ((b * (256 - weight) + a * weight) >> 8) << shift;
                    }
                }
                ASSERT_EQ(out[i], expected) << "weight " << weight << ", length " << n << ", pixel " << i;
            }
        }
    }
}

TEST(TransitionPixels, TintsMatchTheirFormulaForEveryLength) {
    // A coloured tint, so that a channel taking another's share shows; lengths that end in each loop.
    PixelTarget::Tint tint = PixelTarget::tint(0.9, 0.5, 0.1, 0.3);
    unsigned keep = 256 - tint.alpha;
    for (int n = 1; n <= 40; ++n) {
        CairoSurface s = CairoSurface::image(CAIRO_FORMAT_ARGB32, 48, 1);
        auto* row = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s.get()));
        for (int i = 0; i < 48; ++i) row[i] = 0xFF000000u | std::uint32_t(i * 0x050B11);
        std::vector<std::uint32_t> before(row, row + 48);
        cairo_surface_mark_dirty(s.get());
        {
            CairoContext cr = makeContext(s);
            auto target = PixelTarget::open(cr.get(), 48, 1);
            ASSERT_TRUE(target);
            target->tintRow(0, 3, 3 + n, tint);
        }
        cairo_surface_flush(s.get());
        for (int i = 0; i < 48; ++i) {
            std::uint32_t p = before[size_t(i)], expected = p;
            if (i >= 3 && i < 3 + n) {
                std::uint32_t add[] = {tint.blue, tint.green, tint.red};
                expected = 0xFF000000u;
                for (int c = 0; c < 3; ++c) expected |= ((((p >> (8 * c)) & 0xFF) * keep + add[c]) >> 8) << (8 * c);
            }
            ASSERT_EQ(row[i], expected) << "length " << n << ", pixel " << i;
        }
    }
}

TEST(TransitionPixels, RowWritersMatchTheirFormulaForEveryLength) {
    // Each writer over [3, 3 + n) of a 100-pixel row, for lengths that end in every loop of every width
    // (64, 32, 16, 8 and 4 pixels a step, the overlapping last steps, one by one); nothing else changes.
    constexpr int kLength = 100;
    std::vector<std::uint32_t> source(kLength);
    std::vector<std::uint16_t> keep(kLength);
    for (int i = 0; i < kLength; ++i) {
        source[size_t(i)] = std::uint32_t(i * 0x0307B1) & 0x00FFFFFFu;  // no alpha byte, as RGB24 may hold
        keep[size_t(i)] = std::uint16_t((i * 37) % 257);
    }
    const PixelLook look{reinterpret_cast<const unsigned char*>(source.data()), kLength * 4, kLength, 1};
    const PixelTarget::Tint tint = PixelTarget::tint(0.9, 0.5, 0.1, 0.3), solid = PixelTarget::tint(0.2, 0.4, 0.6, 1);
    auto tinted = [&](std::uint32_t p) {
        std::uint32_t add[] = {tint.blue, tint.green, tint.red}, out = 0xFF000000u;
        for (int c = 0; c < 3; ++c) out |= ((((p >> (8 * c)) & 0xFF) * (256 - tint.alpha) + add[c]) >> 8) << (8 * c);
        return out;
    };
    auto darkened = [&](std::uint32_t p, unsigned k) {
        std::uint32_t out = 0xFF000000u;
        for (int c = 0; c < 3; ++c) out |= ((((p >> (8 * c)) & 0xFF) * k) >> 8) << (8 * c);
        return out;
    };
    struct Case {
        const char* name;
        std::function<void(PixelTarget&, int, int)> write;            // over [x0, x1)
        std::function<std::uint32_t(int, int, int, std::uint32_t)> at;  // pixel i of [x0, x1 + past)
        int past = 0;                                                   // pixels written past x1
    };
    const Case cases[] = {
        {"copy", [&](PixelTarget& t, int x0, int x1) { t.copyRow(0, x0, x1, look, 0, 0); },
         [&](int i, int, int, std::uint32_t) { return source[size_t(i)] | 0xFF000000u; }},
        {"copy and tint", [&](PixelTarget& t, int x0, int x1) { t.copyTintRow(0, x0, x1, look, tint); },
         [&](int i, int, int, std::uint32_t) { return tinted(source[size_t(i)]); }},
        {"fill", [&](PixelTarget& t, int x0, int x1) { t.tintRow(0, x0, x1, solid); },
         [&](int, int, int, std::uint32_t) { return solid.colour; }},
        {"darken", [&](PixelTarget& t, int x0, int x1) { t.darkenRow(0, x0, x1, look, keep.data() + x0); },
         [&](int i, int, int, std::uint32_t) { return darkened(source[size_t(i)], keep[size_t(i)]); }},
        // A copy, a fill and a tinted copy side by side, in thirds, and one pixel darkened past them.
        {"pieces",
         [&](PixelTarget& t, int x0, int x1) {
             int a = x0 + (x1 - x0) / 3, b = x0 + 2 * (x1 - x0) / 3;
             PixelTarget::Piece pieces[] = {{x0, a, source.data()},
                                            {a, b, nullptr, nullptr, solid.colour},
                                            {b, x1, source.data(), &tint},
                                            {x1, x1 + 1, source.data(), nullptr, 0, keep.data()}};
             t.piecesRow(0, pieces, x1 < kLength ? 4 : 3);
         },
         [&](int i, int x0, int x1, std::uint32_t) {
             int a = x0 + (x1 - x0) / 3, b = x0 + 2 * (x1 - x0) / 3;
             if (i >= x1) return darkened(source[size_t(i)], keep[size_t(i)]);
             return i < a ? source[size_t(i)] | 0xFF000000u : i < b ? solid.colour : tinted(source[size_t(i)]);
         },
         1},
    };
    for (const Case& c : cases)
        for (int n = 1; n <= 90; ++n) {
            CairoSurface s = CairoSurface::image(CAIRO_FORMAT_ARGB32, kLength, 1);
            auto* row = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s.get()));
            for (int i = 0; i < kLength; ++i) row[i] = 0xFF000000u | std::uint32_t(i * 0x050B11);
            std::vector<std::uint32_t> before(row, row + kLength);
            cairo_surface_mark_dirty(s.get());
            {
                CairoContext cr = makeContext(s);
                auto target = PixelTarget::open(cr.get(), kLength, 1);
                ASSERT_TRUE(target);
                c.write(*target, 3, 3 + n);
            }
            cairo_surface_flush(s.get());
            for (int i = 0; i < kLength; ++i) {
                bool written = i >= 3 && i < std::min(kLength, 3 + n + c.past);
                std::uint32_t expected = written ? c.at(i, 3, 3 + n, before[size_t(i)]) : before[size_t(i)];
                ASSERT_EQ(row[i], expected) << c.name << ", length " << n << ", pixel " << i;
            }
        }
}

TEST(TransitionPixels, DirectFramesDrawWhatCairoDraws) {
    struct Case {
        TransitionType type;
        TransitionSubtype subtype;
    } cases[] = {
        {TransitionType::Fade, TransitionSubtype::FromLeft},     {TransitionType::Suck, TransitionSubtype::FromBottom},
        {TransitionType::Suck, TransitionSubtype::FromTop},      {TransitionType::Suck, TransitionSubtype::FromLeft},
        {TransitionType::CurlUp, TransitionSubtype::FromBottom},
    };
    for (const auto& c : cases) {
        for (double p : {0.1, 0.25, 0.5, 0.75, 0.95}) {
            std::string what = std::string(transitionTypeName(c.type)) + "/" +
                               std::string(transitionSubtypeName(c.subtype)) + " at " + std::to_string(p);
            CairoSurface direct = frame(c.type, c.subtype, p, false), byCairo = frame(c.type, c.subtype, p, true);
            Difference d = compare(direct.get(), byCairo.get());
            // Colours may round a step apart; only a few pixels on slanted edges may fall to the other side.
            EXPECT_LE(d.large, 60) << what;
        }
    }
}

TEST(TransitionPixels, DirectFramesKeepToTheClip) {
    cairo_rectangle_t clip{30, 60, 50, 70};
    for (TransitionType type : {TransitionType::Fade, TransitionType::Suck, TransitionType::CurlUp}) {
        CairoSurface clipped = frame(type, TransitionSubtype::FromBottom, 0.5, false, &clip);
        CairoSurface whole = frame(type, TransitionSubtype::FromBottom, 0.5, false);
        std::uint32_t grey = zvtest::pixelAt(clipped.get(), 0, 0);
        for (int y = 0; y < kH + 40; ++y)
            for (int x = 0; x < kW + 20; ++x) {
                bool inside = x >= 30 && x < 80 && y >= 60 && y < 130;
                std::uint32_t expected = inside ? zvtest::pixelAt(whole.get(), x, y) : grey;
                ASSERT_EQ(zvtest::pixelAt(clipped.get(), x, y), expected)
                    << transitionTypeName(type) << " at " << x << "," << y;
            }
    }
}
