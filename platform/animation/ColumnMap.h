#pragma once
// Nearest sampling along the rows of a scaled strip: which pixel of a look's row each pixel of the
// strip shows. Every row of a strip samples the same columns, so they are worked out once for the
// strip, and two rows at a time share the work of finding each column: a gather pixel by pixel costs
// about three straight copies, much of it in that work; picked by AVX-512 permutes, sixteen at a
// time, a little more than one.
#include <cstdint>

namespace zv {

class ColumnMap {
public:
    // Pixel x of [x0, x1) samples floor(srcX0 + (x - x0 + 0.5) × step) of a row `width` pixels long
    // (a hair before the centre, as pixman samples), kept inside the row; none for a row of no pixels.
    // `step` > 0.
    void set(int x0, int x1, int width, double srcX0, double step);

    int x0() const { return x0_; }
    int x1() const { return x1_; }

    // row[a, b) from the look's row `src`, opaque, for [a, b) within [x0, x1).
    void write(std::uint32_t* row, int a, int b, const std::uint32_t* src) const;
    // The same for two rows at once.
    void writeTwo(std::uint32_t* row, std::uint32_t* row2, int a, int b, const std::uint32_t* src,
                  const std::uint32_t* src2) const;

private:
    std::int64_t at(int x) const { return at_ + std::int64_t(x - x0_) * dx_; }

    int x0_ = 0, x1_ = 0, last_ = 0;
    std::int64_t at_ = 0, dx_ = 0;   // 32.32 source position at x0, and a pixel's step
    int inside0_ = 0, inside1_ = 0;  // [inside0, inside1): samples that need no clamping to the row
};

}  // namespace zv
