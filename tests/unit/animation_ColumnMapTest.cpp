// A scaled strip's rows sample the pixels that nearest sampling picks, one row or two at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/animation/ColumnMap.h"

using zv::ColumnMap;

namespace {

// The top byte is not FF, so this can't be mistaken for a written pixel, which must be opaque.
constexpr std::uint32_t kUntouched = 0x12345678u;

// The pixel a strip's x samples, worked out plainly.
int sampled(int x, int x0, int width, double srcX0, double step) {
    // Takes the middle of the target pixel into the source; the small subtraction sends exact ties
    // to the left. In the case on ties, x = 0 gives 5 + 0.5 * 2 = 6, which becomes just under 6
    // and picks pixel 5.
    int i = int(std::floor(srcX0 + (x - x0 + 0.5) * step - 1.0 / 65536));
    // Positions off the row repeat its end pixel: a start of -3.5 with step 1.25 gives -3 at x =
    // 0, kept to 0.
    return std::clamp(i, 0, width - 1);
}

}  // namespace

TEST(ColumnMap, RowsSampleTheNearestPixelKeptInsideTheRow) {
    struct Case {
        const char* what;
        int width, x0, x1;
        double srcX0, step;
        int a, b;  // the part written
    } cases[] = {
        {"a squeeze by half, odd length", 64, 3, 40, 0, 1.5, 3, 40},
        {"a squeeze to half, on ties", 64, 0, 29, 5, 2, 0, 29},
        {"a squeeze to a third", 97, 10, 42, 0, 3, 10, 42},
        {"a stretch", 32, 0, 41, 0, 0.75, 0, 41},
        {"the start before the row", 64, 0, 30, -3.5, 1.25, 0, 30},
        {"the end past the row", 40, 0, 30, 12, 1.25, 0, 30},
        {"both ends outside, a stretch", 8, 0, 23, -2, 0.5, 0, 23},
        {"part of the strip, as a clip leaves it", 128, 4, 100, 7, 1.25, 21, 58},
        {"a part shorter than four pixels", 64, 0, 40, 0, 1.5, 9, 12},
        {"a row of one pixel", 1, 0, 9, 0, 3, 0, 9},
        {"a slight squeeze, copied in stretches", 700, 0, 640, 0.25, 1.03, 0, 640},
        {"a slight squeeze, a clipped part", 700, 5, 600, 31.7, 1.0625, 77, 333},
        {"no squeeze at all", 200, 0, 150, 20, 1, 0, 150},
        {"a squeeze just over a stretch of sixteen", 400, 0, 300, 0.5, 1.0 + 1.0 / 16, 0, 300},
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> src(size_t(c.width)), src2(size_t(c.width));
        for (int i = 0; i < c.width; ++i) {
            src[size_t(i)] = std::uint32_t(i) * 0x010203u;  // alpha byte left 0: the rows must be made opaque
            // A second pattern shows up a writeTwo() that mixes up its two source rows.
            src2[size_t(i)] = 0x00FF0000u | std::uint32_t(i);
        }
        ColumnMap columns;
        // The map covers the whole strip x0 to x1, while a and b below choose the part written.
        // Sampling must stay tied to x0: a clipped part shows the same pixels as it would in the
        // full strip.
        columns.set(c.x0, c.x1, c.width, c.srcX0, c.step);
        // Eight spare pixels past the strip catch writes that run over its end, as whole-block
        // copies might.
        std::vector<std::uint32_t> one(size_t(c.x1) + 8, kUntouched), two(one), two2(one);
        columns.write(one.data(), c.a, c.b, src.data());
        columns.writeTwo(two.data(), two2.data(), c.a, c.b, src.data(), src2.data());
        // The loop covers the full buffer, so pixels before a and from b on are checked to be
        // untouched as well.
        for (int x = 0; x < int(one.size()); ++x) {
            bool inside = x >= c.a && x < c.b;
            int i = sampled(x, c.x0, c.width, c.srcX0, c.step);
            std::uint32_t expected = inside ? src[size_t(i)] | 0xFF000000u : kUntouched;
            std::uint32_t expected2 = inside ? src2[size_t(i)] | 0xFF000000u : kUntouched;
            ASSERT_EQ(one[size_t(x)], expected) << c.what << ", one row, pixel " << x;
            ASSERT_EQ(two[size_t(x)], expected) << c.what << ", two rows, first, pixel " << x;
            ASSERT_EQ(two2[size_t(x)], expected2) << c.what << ", two rows, second, pixel " << x;
        }
    }
}
