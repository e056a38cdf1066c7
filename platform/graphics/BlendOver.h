#pragma once
// Premultiplied pictures blended over pixels without cairo, where a picture lands one pixel on one:
// pixman blends four pixels at a time, this eight where the processor has AVX2.
#include <cstdint>

namespace zv {

// dst = src + dst × (255 - src's alpha) / 255 for `count` premultiplied ARGB32 pixels, rounded and
// saturated as pixman does, so that the result is cairo's to the bit.
void blendOver(std::uint32_t* dst, const std::uint32_t* src, int count);

// Whether blendOver() is faster than cairo here (AVX2, checked once, at run time).
bool blendOverIsFast();

}  // namespace zv
