#include "platform/graphics/BlendOver.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace zv {
namespace {

// (a × b + 128) × 257 / 65536: a × b / 255 rounded, as pixman works it out.
std::uint32_t timesAlpha(std::uint32_t a, std::uint32_t b) {
    std::uint32_t t = a * b + 0x80;
    return (t + (t >> 8)) >> 8;
}

std::uint32_t overPixel(std::uint32_t d, std::uint32_t s) {
    std::uint32_t keep = 255 - (s >> 24), out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        std::uint32_t v = timesAlpha((d >> shift) & 0xFF, keep) + ((s >> shift) & 0xFF);
        out |= (v > 255 ? 255 : v) << shift;
    }
    return out;
}

#if defined(__x86_64__) || defined(__i386__)
const bool kHasAvx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));

// Eight pixels: s + d × (255 - s's alpha) / 255, rounded as pixman rounds.
__attribute__((target("avx2"), always_inline)) inline __m256i overEight(__m256i d, __m256i s) {
    const __m256i zero = _mm256_setzero_si256(), half = _mm256_set1_epi16(0x80);
    const __m256i by257 = _mm256_set1_epi16(0x101), full = _mm256_set1_epi16(0xFF);
    // Each pixel's alpha (16-bit lane 3 of its four) into all four of its lanes.
    const __m256i spread = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7, 6, 7, 6,
                                            7, 14, 15, 14, 15, 14, 15, 14, 15);
    __m256i sLo = _mm256_unpacklo_epi8(s, zero), sHi = _mm256_unpackhi_epi8(s, zero);
    __m256i keepLo = _mm256_xor_si256(_mm256_shuffle_epi8(sLo, spread), full);
    __m256i keepHi = _mm256_xor_si256(_mm256_shuffle_epi8(sHi, spread), full);
    __m256i lo =
        _mm256_mulhi_epu16(_mm256_adds_epu16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), keepLo), half), by257);
    __m256i hi =
        _mm256_mulhi_epu16(_mm256_adds_epu16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), keepHi), half), by257);
    return _mm256_adds_epu8(_mm256_packus_epi16(lo, hi), s);
}

// Eight pixels a step; a step wholly opaque is copied and one wholly clear left alone, as pixman does.
// The last few pixels too, through masked loads and stores: pictures' visible tiles are often only a
// few pixels wide (a frame's borders), and one by one they cost several times as much a pixel.
__attribute__((target("avx2"))) void blendOverAvx2(std::uint32_t* dst, const std::uint32_t* src, int count) {
    const __m256i alphaMask = _mm256_set1_epi32(int(0xFF000000u));
    // A run of more than eight ends with its last eight pixels, overlapping the step before: blended
    // from the pixels as they were (read before any step writes), it stores what those steps store.
    // Masked stores cost several plain ones on some processors.
    bool lastEight = count > 8 && count % 8 != 0;
    __m256i last{};
    if (lastEight) {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + count - 8));
        last = overEight(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + count - 8)), s);
    }
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        if (_mm256_testz_si256(s, s)) continue;
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(s, alphaMask), alphaMask)) == -1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), s);
            continue;
        }
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), overEight(d, s));
    }
    if (lastEight) _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + count - 8), last);
    if (i == count || lastEight) return;
    // Lanes below the rest's length; masked-off lanes are neither read nor written. Blending a clear
    // pixel leaves the pixel as it was and an opaque one gives itself, so no lane needs telling apart.
    const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(count - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    __m256i s = _mm256_maskload_epi32(reinterpret_cast<const int*>(src + i), mask);
    if (_mm256_testz_si256(s, s)) return;
    __m256i d = _mm256_maskload_epi32(reinterpret_cast<const int*>(dst + i), mask);
    _mm256_maskstore_epi32(reinterpret_cast<int*>(dst + i), mask, overEight(d, s));
}

// GCC 12's own AVX-512 intrinsics start from an undefined vector and warn of it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
const bool kHasAvx512 = (__builtin_cpu_init(), __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"));

// overEight() for sixteen pixels.
__attribute__((target("avx512f,avx512bw"), always_inline)) inline __m512i overSixteen(__m512i d, __m512i s) {
    const __m512i zero = _mm512_setzero_si512(), half = _mm512_set1_epi16(0x80);
    const __m512i by257 = _mm512_set1_epi16(0x101), full = _mm512_set1_epi16(0xFF);
    const __m512i spread = _mm512_broadcast_i32x4(_mm_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15));
    __m512i sLo = _mm512_unpacklo_epi8(s, zero), sHi = _mm512_unpackhi_epi8(s, zero);
    __m512i keepLo = _mm512_xor_si512(_mm512_shuffle_epi8(sLo, spread), full);
    __m512i keepHi = _mm512_xor_si512(_mm512_shuffle_epi8(sHi, spread), full);
    __m512i lo =
        _mm512_mulhi_epu16(_mm512_adds_epu16(_mm512_mullo_epi16(_mm512_unpacklo_epi8(d, zero), keepLo), half), by257);
    __m512i hi =
        _mm512_mulhi_epu16(_mm512_adds_epu16(_mm512_mullo_epi16(_mm512_unpackhi_epi8(d, zero), keepHi), half), by257);
    return _mm512_adds_epu8(_mm512_packus_epi16(lo, hi), s);
}

// Sixteen pixels a step, as blendOverAvx2() goes eight; the rest through a masked step, which
// reads and writes only its lanes.
__attribute__((target("avx512f,avx512bw"))) void blendOverAvx512(std::uint32_t* dst, const std::uint32_t* src,
                                                                 int count) {
    const __m512i alphaMask = _mm512_set1_epi32(int(0xFF000000u));
    bool lastSixteen = count > 16 && count % 16 != 0;
    __m512i last{};
    if (lastSixteen) last = overSixteen(_mm512_loadu_si512(dst + count - 16), _mm512_loadu_si512(src + count - 16));
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        __m512i s = _mm512_loadu_si512(src + i);
        if (_mm512_test_epi32_mask(s, s) == 0) continue;
        if (_mm512_cmpeq_epi32_mask(_mm512_and_si512(s, alphaMask), alphaMask) == 0xFFFF) {
            _mm512_storeu_si512(dst + i, s);
            continue;
        }
        _mm512_storeu_si512(dst + i, overSixteen(_mm512_loadu_si512(dst + i), s));
    }
    if (lastSixteen) _mm512_storeu_si512(dst + count - 16, last);
    if (i == count || lastSixteen) return;
    auto lanes = __mmask16((1u << (count - i)) - 1);
    __m512i s = _mm512_maskz_loadu_epi32(lanes, src + i);
    if (_mm512_test_epi32_mask(s, s) == 0) return;
    _mm512_mask_storeu_epi32(dst + i, lanes, overSixteen(_mm512_maskz_loadu_epi32(lanes, dst + i), s));
}
#pragma GCC diagnostic pop
#endif

}  // namespace

void blendOver(std::uint32_t* dst, const std::uint32_t* src, int count) {
#if defined(__x86_64__) || defined(__i386__)
    if (kHasAvx512) {
        blendOverAvx512(dst, src, count);
        return;
    }
    if (kHasAvx2) {
        blendOverAvx2(dst, src, count);
        return;
    }
#endif
    for (int i = 0; i < count; ++i) {
        std::uint32_t s = src[i];
        if (s >= 0xFF000000u)
            dst[i] = s;
        else if (s)
            dst[i] = overPixel(dst[i], s);
    }
}

bool blendOverIsFast() {
#if defined(__x86_64__) || defined(__i386__)
    return kHasAvx2;
#else
    return false;
#endif
}

}  // namespace zv
