#include "platform/animation/ColumnMap.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace zv {
namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;

// Rounded to the nearest 32.32 fixed point, inline: llround is a call.
std::int64_t fixed(double v) {
    double t = v * 4294967296.0 + 0.5;
    auto i = std::int64_t(t);
    return i - (double(i) > t);
}

void repeat(std::uint32_t* row, int a, int b, std::uint32_t pixel) {
    for (int x = a; x < b; ++x) row[x] = pixel | kOpaque;
}

#if defined(__SSE2__)
__m128i gatherFour(const std::uint32_t* src, std::int64_t at, std::int64_t dx) {
    __m128i p0 = _mm_cvtsi32_si128(int(src[at >> 32])), p1 = _mm_cvtsi32_si128(int(src[(at + dx) >> 32]));
    __m128i p2 = _mm_cvtsi32_si128(int(src[(at + 2 * dx) >> 32])),
            p3 = _mm_cvtsi32_si128(int(src[(at + 3 * dx) >> 32]));
    return _mm_unpacklo_epi64(_mm_unpacklo_epi32(p0, p1), _mm_unpacklo_epi32(p2, p3));
}
#endif

// Under a slight squeeze (a step a little over one pixel) the samples run on along the source in
// long stretches, skipping one now and then: those stretches are copied, not gathered. Each stretch
// ends where the position's fraction next carries over, so the pixels are the very ones gathered.
constexpr std::int64_t kOne = std::int64_t(1) << 32;
constexpr int kLongRun = 16;  // shorter on average and gathering costs less

bool runsLong(std::int64_t dx) { return dx >= kOne && (dx - kOne) * kLongRun <= kOne; }

// How many pixels from `at` on sample consecutive source pixels.
int runAt(std::int64_t at, std::int64_t dx) {
    std::int64_t extra = dx - kOne;
    if (extra == 0) return 1 << 30;
    std::int64_t toCarry = kOne - (at & (kOne - 1));
    return int(std::min<std::int64_t>((toCarry + extra - 1) / extra, 1 << 30));
}

#if defined(__x86_64__) || defined(__i386__)
const bool kHasAvx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));

__attribute__((target("avx2"))) int copyRunAvx2(std::uint32_t* row, int a, int b, const std::uint32_t* src) {
    const __m256i opaque = _mm256_set1_epi32(int(kOpaque));
    int x = a;
    for (; x + 8 <= b; x += 8, src += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x),
                            _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src)), opaque));
    return x;
}
#endif

void copyRun(std::uint32_t* row, int a, int b, const std::uint32_t* src) {
    int x = a;
#if defined(__x86_64__) || defined(__i386__)
    if (kHasAvx2 && b - a >= 8) {
        x = copyRunAvx2(row, a, b, src);
        src += x - a;
    }
#endif
#if defined(__SSE2__)
    const __m128i opaque = _mm_set1_epi32(int(kOpaque));
    for (; x + 4 <= b; x += 4, src += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x),
                         _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src)), opaque));
#endif
    for (; x < b; ++x) row[x] = *src++ | kOpaque;
}

#if defined(__x86_64__) || defined(__i386__)
// GCC 12's own AVX-512 intrinsics start from an undefined vector and warn of it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
const bool kHasAvx512 = (__builtin_cpu_init(), __builtin_cpu_supports("avx512f"));

// Up to sixteen samples that lie within 32 source pixels are picked from two loads by one permute,
// for each of `rows` rows sharing the columns; the loads at the row's end read only what is in it.
template <int rows>
__attribute__((target("avx512f"))) void gatherAvx512(std::uint32_t* const* out, const std::uint32_t* const* src,
                                                     int a, int b, int width, std::int64_t at, std::int64_t dx) {
    const __m512i opaque = _mm512_set1_epi32(int(kOpaque));
    // Positions of a group's samples relative to its first, in 32.32.
    const __m512i lo = _mm512_setr_epi64(0, dx, 2 * dx, 3 * dx, 4 * dx, 5 * dx, 6 * dx, 7 * dx);
    const __m512i hi = _mm512_add_epi64(lo, _mm512_set1_epi64(8 * dx));
    const int group = int(std::min<std::int64_t>(16, 1 + (31 * kOne - 1) / dx));
    for (int x = a; x < b;) {
        int count = std::min(group, b - x);
        std::int64_t first = at >> 32;
        __m512i base = _mm512_set1_epi64(at & 0xFFFFFFFF);
        __m256i l = _mm512_cvtepi64_epi32(_mm512_srli_epi64(_mm512_add_epi64(lo, base), 32));
        __m256i h = _mm512_cvtepi64_epi32(_mm512_srli_epi64(_mm512_add_epi64(hi, base), 32));
        __m512i index = _mm512_inserti64x4(_mm512_zextsi256_si512(l), h, 1);
        auto lanes = [](std::int64_t n) { return __mmask16(n >= 16 ? 0xFFFF : n <= 0 ? 0 : (1u << n) - 1); };
        __mmask16 store = lanes(count);
        std::int64_t left = width - first;
        for (int r = 0; r < rows; ++r) {
            const std::uint32_t* s = src[r] + first;
            __m512i v0, v1;
            if (left >= 32) {
                v0 = _mm512_loadu_si512(s), v1 = _mm512_loadu_si512(s + 16);
            } else {
                v0 = _mm512_maskz_loadu_epi32(lanes(left), s);
                v1 = _mm512_maskz_loadu_epi32(lanes(left - 16), s + 16);
            }
            __m512i picked = _mm512_or_si512(_mm512_permutex2var_epi32(v0, index, v1), opaque);
            if (count == 16)
                _mm512_storeu_si512(out[r] + x, picked);
            else
                _mm512_mask_storeu_epi32(out[r] + x, store, picked);
        }
        x += count;
        at += std::int64_t(count) * dx;
    }
}

#pragma GCC diagnostic pop

// Past a squeeze of eight a permute picks too few samples to pay.
bool permutes(std::int64_t dx) { return kHasAvx512 && dx > 0 && dx < 8 * kOne; }
#endif

// The same for each stretch, for both rows of gatherTwo() at once.
template <class Copy>
void eachRun(int a, int b, std::int64_t at, std::int64_t dx, Copy&& copy) {
    for (int x = a; x < b;) {
        int n = std::min(b - x, runAt(at, dx));
        copy(x, x + n, at >> 32);
        x += n;
        at += std::int64_t(n) * dx;
    }
}

// row[a, b) sampled from src at `at`, `dx` a pixel, all inside the row.
void gather(std::uint32_t* row, int a, int b, const std::uint32_t* src, int width, std::int64_t at, std::int64_t dx) {
#if defined(__x86_64__) || defined(__i386__)
    if (permutes(dx)) {
        std::uint32_t* out[] = {row};
        const std::uint32_t* in[] = {src};
        return gatherAvx512<1>(out, in, a, b, width, at, dx);
    }
#endif
    if (runsLong(dx))
        return eachRun(a, b, at, dx, [&](int x0, int x1, std::int64_t i) { copyRun(row, x0, x1, src + i); });
    int x = a;
#if defined(__SSE2__)
    // Four single loads put together for one store: stores one pixel at a time are the bottleneck.
    const __m128i opaque = _mm_set1_epi32(int(kOpaque));
    for (; x + 4 <= b; x += 4, at += 4 * dx)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_or_si128(gatherFour(src, at, dx), opaque));
#endif
    for (; x < b; ++x, at += dx) row[x] = src[at >> 32] | kOpaque;
}

// The same for two rows, which share the columns' sums: one pixel after another, where the
// processor lacks SSE 4.1 (checked once, at run time).
void gatherTwoByPixel(std::uint32_t* row, std::uint32_t* row2, int a, int b, const std::uint32_t* src,
                      const std::uint32_t* src2, std::int64_t at, std::int64_t dx) {
    for (int x = a; x < b; ++x, at += dx) {
        std::int64_t i = at >> 32;
        row[x] = src[i] | kOpaque;
        row2[x] = src2[i] | kOpaque;
    }
}

#if defined(__x86_64__) || defined(__i386__)
const bool kHasSse41 = (__builtin_cpu_init(), __builtin_cpu_supports("sse4.1"));

// Four a row in one store each, the pixels inserted into the vector as loaded (fewer steps than
// putting single loads together).
__attribute__((target("sse4.1"))) void gatherTwoSse41(std::uint32_t* row, std::uint32_t* row2, int a, int b,
                                                      const std::uint32_t* src, const std::uint32_t* src2,
                                                      std::int64_t at, std::int64_t dx) {
    const __m128i opaque = _mm_set1_epi32(int(kOpaque));
    int x = a;
    for (; x + 4 <= b; x += 4, at += 4 * dx) {
        std::int64_t i0 = at >> 32, i1 = (at + dx) >> 32, i2 = (at + 2 * dx) >> 32, i3 = (at + 3 * dx) >> 32;
        __m128i p = _mm_cvtsi32_si128(int(src[i0])), q = _mm_cvtsi32_si128(int(src2[i0]));
        p = _mm_insert_epi32(p, int(src[i1]), 1), q = _mm_insert_epi32(q, int(src2[i1]), 1);
        p = _mm_insert_epi32(p, int(src[i2]), 2), q = _mm_insert_epi32(q, int(src2[i2]), 2);
        p = _mm_insert_epi32(p, int(src[i3]), 3), q = _mm_insert_epi32(q, int(src2[i3]), 3);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_or_si128(p, opaque));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row2 + x), _mm_or_si128(q, opaque));
    }
    gatherTwoByPixel(row, row2, x, b, src, src2, at, dx);
}
#endif

void gatherTwo(std::uint32_t* row, std::uint32_t* row2, int a, int b, const std::uint32_t* src,
               const std::uint32_t* src2, int width, std::int64_t at, std::int64_t dx) {
#if defined(__x86_64__) || defined(__i386__)
    if (permutes(dx)) {
        std::uint32_t* out[] = {row, row2};
        const std::uint32_t* in[] = {src, src2};
        return gatherAvx512<2>(out, in, a, b, width, at, dx);
    }
#endif
    if (runsLong(dx))
        return eachRun(a, b, at, dx, [&](int x0, int x1, std::int64_t i) {
            copyRun(row, x0, x1, src + i);
            copyRun(row2, x0, x1, src2 + i);
        });
#if defined(__x86_64__) || defined(__i386__)
    if (kHasSse41) return gatherTwoSse41(row, row2, a, b, src, src2, at, dx);
#endif
    gatherTwoByPixel(row, row2, a, b, src, src2, at, dx);
}

}  // namespace

void ColumnMap::set(int x0, int x1, int width, double srcX0, double step) {
    // A row without pixels has nothing to sample: the strip is left empty.
    x0_ = x0, x1_ = width > 0 ? std::max(x0, x1) : x0, last_ = std::max(width, 1) - 1;
    dx_ = fixed(step);
    at_ = fixed(srcX0 + 0.5 * step) - (std::int64_t(1) << 16);
    // The ends may fall a hair outside the row; the samples between need no clamping.
    int a = x0_, b = x1_;
    while (a < b && (at(a) >> 32) < 0) ++a;
    while (b > a && (at(b - 1) >> 32) > last_) --b;
    inside0_ = a, inside1_ = b;
}

void ColumnMap::write(std::uint32_t* row, int a, int b, const std::uint32_t* src) const {
    int head = std::clamp(inside0_, a, b), tail = std::clamp(inside1_, head, b);
    repeat(row, a, head, src[0]);
    gather(row, head, tail, src, last_ + 1, at(head), dx_);
    repeat(row, tail, b, src[last_]);
}

void ColumnMap::writeTwo(std::uint32_t* row, std::uint32_t* row2, int a, int b, const std::uint32_t* src,
                         const std::uint32_t* src2) const {
    int head = std::clamp(inside0_, a, b), tail = std::clamp(inside1_, head, b);
    repeat(row, a, head, src[0]);
    repeat(row2, a, head, src2[0]);
    gatherTwo(row, row2, head, tail, src, src2, last_ + 1, at(head), dx_);
    repeat(row, tail, b, src[last_]);
    repeat(row2, tail, b, src2[last_]);
}

}  // namespace zv
