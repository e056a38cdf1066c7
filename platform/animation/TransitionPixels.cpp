/*
 * Writes rows of 32-bit pixels straight into a cairo target's memory: copies, column-mapped rows,
 * tints, darkened rows and cross-fades. A PixelLook gives read access to an RGB24 snapshot and a
 * PixelTarget write access to the target; both are obtained through calls that can come back
 * empty, and crossFadeInto() shows the pattern of giving up when they do. Each row method names a
 * row and a column range, and the target hands back spans [a, b) of it, indexed by column. The
 * span helpers try the widest vectors first, and each step carries on from the column where the
 * one before stopped, down to single pixels. Weights run from 0 to 256 so that a shift by 8
 * divides exactly, and vector and scalar steps do the same sums, so a pixel's value does not
 * depend on which step wrote it.
 */
#include "platform/animation/TransitionPixels.h"

#include <algorithm>
#include <cmath>
#include <memory>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace zv {
namespace {

// Mixes w parts of a with 256 - w parts of b, for w in 0..256. The ends are exact: w = 0 gives b's
// colour and w = 256 gives a's. In between the result is cut, not rounded: 0 and 255 at w = 128
// give 32640 >> 8 = 127.
std::uint32_t crossFadePixel(std::uint32_t b, std::uint32_t a, unsigned w) {
    unsigned iw = 256 - w;
    // Red and blue share one multiplication. Blue's sum is at most 255 × 256 = 65280, so it never
    // carries into red at bit 16, and red's sum just fits below bit 32. The mask then drops the
    // fraction bits that red leaves above blue.
    std::uint32_t rb = (((a & 0xFF00FF) * w + (b & 0xFF00FF) * iw) >> 8) & 0xFF00FF;
    std::uint32_t g = (((a & 0xFF00) * w + (b & 0xFF00) * iw) >> 8) & 0xFF00;
    return 0xFF000000u | rb | g;
}

#if defined(__x86_64__) || defined(__i386__)
// Eight pixels at a time where the processor has AVX2 (checked once, at run time).
__attribute__((target("avx2"))) int crossFadeAvx2(const std::uint32_t* before, const std::uint32_t* after,
                                                  std::uint32_t* out, int count, unsigned weight) {
    const __m256i zero = _mm256_setzero_si256(), opaque = _mm256_set1_epi32(int(0xFF000000u));
    // The weights are 16-bit lanes, so both ends, 0 and 256, fit. The two add up to 256, which
    // bounds each channel's sum below.
    const __m256i wa = _mm256_set1_epi16(short(weight)), wb = _mm256_set1_epi16(short(256 - weight));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(before + i));
        __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(after + i));
        // Bytes are widened to 16 bits by interleaving with zero. The low half of each product is
        // enough, since the two products sum to at most 65280. Sums above 32767 look negative as
        // signed words, so the shift that follows has to be the logical one.
        __m256i lo = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(b, zero), wb),
                                      _mm256_mullo_epi16(_mm256_unpacklo_epi8(a, zero), wa));
        __m256i hi = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(b, zero), wb),
                                      _mm256_mullo_epi16(_mm256_unpackhi_epi8(a, zero), wa));
        // Unpacking and packing both work inside 128-bit lanes, so the pack undoes the unpack's
        // order and no permute across lanes is needed.
        __m256i mixed = _mm256_packus_epi16(_mm256_srli_epi16(lo, 8), _mm256_srli_epi16(hi, 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_or_si256(mixed, opaque));
    }
    // A multiple of eight; up to seven pixels are left for the caller's narrower steps.
    return i;
}

// Set during static initialisation, hence the explicit init call before the query. Code that ran
// earlier than this would read false and take the narrower steps, with the same pixels as the
// result.
const bool kHasAvx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
// Sixteen pixels a vector where the processor (and the system) has AVX-512 with its byte and word
// operations: half the instructions of AVX2 for the same pixels, which counts where a small frame's
// copies and tints are bound by their steps rather than by the memory.
const bool kHasAvx512 =
    (__builtin_cpu_init(), __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"));

// tintAvx2() sixteen pixels at a time; the same sums in 16-bit lanes.
__attribute__((target("avx512f,avx512bw"))) int tintAvx512(std::uint32_t* row, const std::uint32_t* src, int a,
                                                           int b, unsigned keep, std::uint32_t red,
                                                           std::uint32_t green, std::uint32_t blue) {
    const __m512i zero = _mm512_setzero_si512(), opaque = _mm512_set1_epi32(int(0xFF000000u));
    // The callers' keep is 256 minus the tint's alpha, and red, green and blue come already
    // multiplied by that alpha. Channel × keep plus the addend therefore stays within 255 × 256
    // and cannot wrap in a 16-bit lane.
    const __m512i k = _mm512_set1_epi16(short(keep));
    // One pixel's four words, lowest first: blue, green, red, and nothing for the top byte, which
    // is forced to opaque afterwards. The order follows the pixel's bytes in little-endian memory.
    const __m512i add = _mm512_set1_epi64(std::int64_t(std::uint64_t(blue) | std::uint64_t(green) << 16 |
                                                       std::uint64_t(red) << 32));
    int x = a;
    for (; x + 16 <= b; x += 16) {
        __m512i p = _mm512_loadu_si512(src + x);
        __m512i lo = _mm512_srli_epi16(_mm512_add_epi16(_mm512_mullo_epi16(_mm512_unpacklo_epi8(p, zero), k), add), 8);
        __m512i hi = _mm512_srli_epi16(_mm512_add_epi16(_mm512_mullo_epi16(_mm512_unpackhi_epi8(p, zero), k), add), 8);
        _mm512_storeu_si512(row + x, _mm512_or_si512(_mm512_packus_epi16(lo, hi), opaque));
    }
    return x;
}

// darkenRow()'s pixels, eight at a time: each channel of src[x] times k[x] / 256, opaque. Returns where
// it stopped.
__attribute__((target("avx2"))) int darkenAvx2(std::uint32_t* row, const std::uint32_t* src, const std::uint16_t* k,
                                               int a, int b) {
    // Factors up to 256 keep each product inside 16 bits; 256 leaves a channel as it is and 0
    // makes it black. Row, source and factors are all indexed by the same column x.
    const __m256i zero = _mm256_setzero_si256(), opaque = _mm256_set1_epi32(int(0xFF000000u));
    // Each pixel's factor spread over its four channels, in the order unpacklo/hi take the pixels.
    const __m256i spread = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 3, 2, 3, 0, 1, 0, 1, 0, 1, 0, 1, 2,
                                            3, 2, 3, 2, 3, 2, 3);
    int x = a;
    for (; x + 8 <= b; x += 8) {
        // Factors of pixels 0-1 and 4-5 for the low halves, 2-3 and 6-7 for the high ones.
        __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(k + x));
        // The byte shuffle cannot reach across 128-bit lanes, so the upper lane gets its own copy
        // of the factors, moved down by 8 bytes to begin with factor 4. Moving both lanes by
        // another 4 bytes then brings factors 2-3 and 6-7 to where the same shuffle pattern finds
        // them.
        __m256i lanes = _mm256_setr_m128i(f, _mm_srli_si128(f, 8));
        __m256i flo = _mm256_shuffle_epi8(lanes, spread);
        __m256i fhi = _mm256_shuffle_epi8(_mm256_srli_si256(lanes, 4), spread);
        __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x));
        __m256i lo = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(p, zero), flo), 8);
        __m256i hi = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(p, zero), fhi), 8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), _mm256_or_si256(_mm256_packus_epi16(lo, hi), opaque));
    }
    return x;
}

// darkenAvx2() sixteen pixels at a time, each factor picked for its pixel's channels by a word permute.
__attribute__((target("avx512f,avx512bw"))) int darkenAvx512(std::uint32_t* row, const std::uint32_t* src,
                                                             const std::uint16_t* k, int a, int b) {
    const __m512i zero = _mm512_setzero_si512(), opaque = _mm512_set1_epi32(int(0xFF000000u));
    // Word w of a 128-bit lane j's low half takes pixel 4j + w / 4's factor, of its high half 4j + 2 + w / 4.
    alignas(64) static constexpr std::uint16_t kLow[32] = {0,  0,  0,  0,  1,  1,  1,  1,  4,  4,  4,
                                                          4,  5,  5,  5,  5,  8,  8,  8,  8,  9,  9,
                                                          9,  9,  12, 12, 12, 12, 13, 13, 13, 13};
    alignas(64) static constexpr std::uint16_t kHigh[32] = {2,  2,  2,  2,  3,  3,  3,  3,  6,  6,  6,
                                                           6,  7,  7,  7,  7,  10, 10, 10, 10, 11, 11,
                                                           11, 11, 14, 14, 14, 14, 15, 15, 15, 15};
    // The aligned load is why the tables are declared with 64-byte alignment.
    const __m512i low = _mm512_load_si512(kLow), high = _mm512_load_si512(kHigh);
    int x = a;
    for (; x + 16 <= b; x += 16) {
        // The cast leaves the upper 256 bits undefined. That does no harm, as the tables name
        // words 0 to 15 only, which are the sixteen factors just loaded.
        __m512i f = _mm512_castsi256_si512(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(k + x)));
        __m512i flo = _mm512_permutexvar_epi16(low, f), fhi = _mm512_permutexvar_epi16(high, f);
        __m512i p = _mm512_loadu_si512(src + x);
        __m512i lo = _mm512_srli_epi16(_mm512_mullo_epi16(_mm512_unpacklo_epi8(p, zero), flo), 8);
        __m512i hi = _mm512_srli_epi16(_mm512_mullo_epi16(_mm512_unpackhi_epi8(p, zero), fhi), 8);
        _mm512_storeu_si512(row + x, _mm512_or_si512(_mm512_packus_epi16(lo, hi), opaque));
    }
    return x;
}

// row[a, b) = src[a, b), opaque, 32 pixels a step; a span of sixteen or more ends with one step
// overlapping the one before. Returns where it stopped.
__attribute__((target("avx512f"))) int copyAvx512(std::uint32_t* row, int a, int b, const std::uint32_t* src) {
    // Needs b - a >= 16: the closing step starts at b - 16, which in a shorter span would lie
    // before a. copyPixels() checks this before it calls.
    const __m512i opaque = _mm512_set1_epi32(int(0xFF000000u));
    int x = a;
    for (; x + 32 <= b; x += 32) {
        __m512i v = _mm512_loadu_si512(src + x), u = _mm512_loadu_si512(src + x + 16);
        _mm512_storeu_si512(row + x, _mm512_or_si512(v, opaque));
        _mm512_storeu_si512(row + x + 16, _mm512_or_si512(u, opaque));
    }
    if (x + 16 <= b) {
        _mm512_storeu_si512(row + x, _mm512_or_si512(_mm512_loadu_si512(src + x), opaque));
        x += 16;
    }
    if (x < b) {
        // For a span of 37 the loop does 0-31 and this step 21-36. Pixels 21-31 are written twice
        // with the same values, which costs less than five single steps.
        _mm512_storeu_si512(row + b - 16, _mm512_or_si512(_mm512_loadu_si512(src + b - 16), opaque));
        x = b;
    }
    return x;
}

// row[a, b) in one colour, 64 pixels a step, ending as copyAvx512() does.
__attribute__((target("avx512f"))) int fillAvx512(std::uint32_t* row, int a, int b, std::uint32_t colour) {
    // The span must hold at least sixteen pixels, as for the copy. The colour is stored as given,
    // top byte included.
    const __m512i v = _mm512_set1_epi32(int(colour));
    int x = a;
    for (; x + 64 <= b; x += 64) {
        _mm512_storeu_si512(row + x, v);
        _mm512_storeu_si512(row + x + 16, v);
        _mm512_storeu_si512(row + x + 32, v);
        _mm512_storeu_si512(row + x + 48, v);
    }
    for (; x + 16 <= b; x += 16) _mm512_storeu_si512(row + x, v);
    // With 70 pixels, 64 are done by the loop and the last store covers 54-69.
    if (x < b) {
        _mm512_storeu_si512(row + b - 16, v);
        x = b;
    }
    return x;
}

// The tint's blend of src[a, b) into row[a, b) (the same row, or a look's), eight pixels at a time;
// returns where it stopped.
__attribute__((target("avx2"))) int tintAvx2(std::uint32_t* row, const std::uint32_t* src, int a, int b,
                                             unsigned keep, std::uint32_t red, std::uint32_t green,
                                             std::uint32_t blue) {
    const __m256i zero = _mm256_setzero_si256(), opaque = _mm256_set1_epi32(int(0xFF000000u));
    // The same bounds as in tintAvx512() hold here. Each step loads its eight source pixels before
    // it stores to the same columns, which is what lets src be the row itself.
    const __m256i k = _mm256_set1_epi16(short(keep));
    const __m256i add =
        _mm256_setr_epi16(short(blue), short(green), short(red), 0, short(blue), short(green), short(red), 0,
                          short(blue), short(green), short(red), 0, short(blue), short(green), short(red), 0);
    int x = a;
    for (; x + 8 <= b; x += 8) {
        __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x));
        __m256i lo = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(p, zero), k), add), 8);
        __m256i hi = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(p, zero), k), add), 8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), _mm256_or_si256(_mm256_packus_epi16(lo, hi), opaque));
    }
    return x;
}

// row[a, b) in one colour, 32 pixels a step; a span of eight or more ends with one step overlapping
// the one before rather than going pixel by pixel. Returns where it stopped.
__attribute__((target("avx2"))) int fillAvx2(std::uint32_t* row, int a, int b, std::uint32_t colour) {
    const __m256i v = _mm256_set1_epi32(int(colour));
    int x = a;
    for (; x + 32 <= b; x += 32) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), v);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x + 8), v);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x + 16), v);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x + 24), v);
    }
    for (; x + 8 <= b; x += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), v);
    // The length test keeps the closing store from starting before a. A span shorter than eight
    // comes back untouched, with a returned, and is left to the caller.
    if (x < b && b - a >= 8) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + b - 8), v);
        x = b;
    }
    return x;
}
#endif

}  // namespace

// Cross-fades count opaque pixels from index 0 of the three arrays; weight is the share of `after`
// in 256ths and must not exceed 256. With AVX2 and SSE2, fifteen pixels go as eight, then four,
// then three single ones.
void crossFadeOpaque(const std::uint32_t* before, const std::uint32_t* after, std::uint32_t* out, int count,
                     unsigned weight) {
    int i = 0;
#if defined(__x86_64__) || defined(__i386__)
    if (kHasAvx2) i = crossFadeAvx2(before, after, out, count, weight);
#endif
#if defined(__SSE2__)
    // Four pixels at a time in 16-bit lanes: b × (256 - w) + a × w stays below 2^16.
    const __m128i zero = _mm_setzero_si128(), opaque = _mm_set1_epi32(int(0xFF000000u));
    // As 16-bit lanes hold the weights, a full weight of 256 still fits and gives exactly one of
    // the two looks.
    const __m128i wa = _mm_set1_epi16(short(weight)), wb = _mm_set1_epi16(short(256 - weight));
    for (; i + 4 <= count; i += 4) {
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(before + i));
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(after + i));
        __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), wb),
                                   _mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), wa));
        __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), wb),
                                   _mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), wa));
        __m128i mixed = _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_or_si128(mixed, opaque));
    }
#endif
    // Does whatever the vector steps left, or the whole run where none of them is compiled in.
    for (; i < count; ++i) out[i] = crossFadePixel(before[i], after[i], weight);
}

// Gives access to a snapshot's pixels, or nothing for a null surface, one that is not an image, or
// one in a format other than RGB24. A look with an alpha channel is thus refused, since the blends
// here ignore the sources' alpha. No reference to the surface is taken here, so it has to outlive
// the look.
std::optional<PixelLook> PixelLook::of(cairo_surface_t* surface) {
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_RGB24)
        return std::nullopt;
    // Cairo requires a flush before its pixels are read directly, so that pending drawing has
    // reached memory.
    cairo_surface_flush(surface);
    return PixelLook{cairo_image_surface_get_data(surface), cairo_image_surface_get_stride(surface),
                     cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface)};
}

// Empty when direct access to the target's pixels cannot be had; the caller then has to draw by
// other means. On success the access is moved into the target, which owns it from then on.
std::optional<PixelTarget> PixelTarget::open(cairo_t* cr, int w, int h) {
    std::optional<PixelAccess> pixels = PixelAccess::open(cr, w, h);
    if (!pixels) return std::nullopt;
    return PixelTarget(std::move(*pixels));
}

namespace {

// row[a, b) = src[a, b), opaque. Two vectors an iteration keep up with memcpy; short spans are common
// (the strips of a curl), so one vector more before going one by one.
#if defined(__x86_64__) || defined(__i386__)
// Sixteen pixels a step: at a small size a frame's copies are bound by the steps, not the memory.
__attribute__((target("avx2"))) int copyAvx2(std::uint32_t* row, int a, int b, const std::uint32_t* src) {
    const __m256i opaque = _mm256_set1_epi32(int(0xFF000000u));
    int x = a;
    // A span of 30 goes as sixteen here and eight below; the six left over are finished by
    // copyPixels() as four and two.
    for (; x + 16 <= b; x += 16) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x));
        __m256i u = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x + 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), _mm256_or_si256(v, opaque));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x + 8), _mm256_or_si256(u, opaque));
    }
    if (x + 8 <= b) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), _mm256_or_si256(v, opaque));
        x += 8;
    }
    return x;
}
#endif

// Picks the copy by processor and length. Spans below sixteen pixels go straight to the SSE2 steps
// where these are compiled in.
void copyPixels(std::uint32_t* row, int a, int b, const std::uint32_t* src) {
    int x = a;
#if defined(__x86_64__) || defined(__i386__)
    // The AVX-512 copy finishes the span by itself, so nothing follows it. The AVX2 one stops
    // short and hands its column on.
    if (kHasAvx512 && b - a >= 16) return void(copyAvx512(row, a, b, src));
    if (kHasAvx2 && b - a >= 16) x = copyAvx2(row, a, b, src);
#endif
#if defined(__SSE2__)
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    for (; x + 8 <= b; x += 8) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x + 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_or_si128(v, opaque));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x + 4), _mm_or_si128(u, opaque));
    }
    if (x + 4 <= b) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_or_si128(v, opaque));
        x += 4;
    }
#endif
    // The top byte of an RGB24 pixel is unused and may hold anything, so it is set here rather
    // than copied.
    for (; x < b; ++x) row[x] = src[x] | 0xFF000000u;
}

}  // namespace

// Target pixel (x, y) takes the look's pixel (x + dx, y + dy): with dx = 10, column 5 shows the
// look's column 15. Nothing is clamped, so the caller must keep the shifted range inside the look.
void PixelTarget::copyRow(int y, int x0, int x1, const PixelLook& look, int dx, int dy) {
    // Shifting the pointer once lets the copy use the target's column as index for both source and
    // row.
    const std::uint32_t* src = look.row(y + dy) + dx;
    pixels_.eachSpan(y, x0, x1, [&](std::uint32_t* row, int a, int b) { copyPixels(row, a, b, src); });
}

void PixelTarget::mapRow(int y, const ColumnMap& columns, const PixelLook& look, int srcY) {
    // A source row outside the look repeats its first or last row instead of reading beyond the
    // pixels. The clamp needs a look of at least one row.
    const std::uint32_t* src = look.row(std::clamp(srcY, 0, look.height - 1));
    pixels_.eachSpan(y, columns.x0(), columns.x1(),
                     [&](std::uint32_t* row, int a, int b) { columns.write(row, a, b, src); });
}

// Writes a mapped stretch and its surroundings in one pass over the row. With from = 0, to = 100
// and a map over 30-59, columns 0-29 and 60-99 come from `beside` at the same position, and those
// between from `look`. A map reaching beyond from or to widens the range, so it is drawn in full.
// Unlike srcY, y is not clamped for `beside`.
void PixelTarget::mapRowBeside(int y, const ColumnMap& columns, const PixelLook& look, int srcY,
                               const PixelLook& beside, int from, int to) {
    const std::uint32_t* src = look.row(std::clamp(srcY, 0, look.height - 1));
    const std::uint32_t* other = beside.row(y);
    int x0 = columns.x0(), x1 = columns.x1();
    pixels_.eachSpan(y, std::min(from, x0), std::max(to, x1), [&](std::uint32_t* row, int a, int b) {
        // A span may cover any part of the range, so each of the three stretches is cut to it and
        // skipped when nothing remains.
        if (a < x0) copyPixels(row, a, std::min(b, x0), other);
        if (std::max(a, x0) < std::min(b, x1)) columns.write(row, std::max(a, x0), std::min(b, x1), src);
        if (b > x1) copyPixels(row, std::max(a, x1), b, other);
    });
}

// Does mapRowBeside() for rows y and y + 1 at once, with one column map and one range for both.
// Each has its own source row, srcY for the first and nextSrcY for the second, clamped separately,
// so at the look's edge both may read the same row.
void PixelTarget::mapTwoRowsBeside(int y, const ColumnMap& columns, const PixelLook& look, int srcY, int nextSrcY,
                                   const PixelLook& beside, int from, int to) {
    const std::uint32_t* src = look.row(std::clamp(srcY, 0, look.height - 1));
    const std::uint32_t* src2 = look.row(std::clamp(nextSrcY, 0, look.height - 1));
    int x0 = columns.x0(), x1 = columns.x1();
    bool together = pixels_.eachSpanOfTwo(
        y, std::min(from, x0), std::max(to, x1), [&](std::uint32_t* row, std::uint32_t* row2, int a, int b) {
            if (a < x0) {
                copyPixels(row, a, std::min(b, x0), beside.row(y));
                copyPixels(row2, a, std::min(b, x0), beside.row(y + 1));
            }
            if (std::max(a, x0) < std::min(b, x1))
                columns.writeTwo(row, row2, std::max(a, x0), std::min(b, x1), src, src2);
            if (b > x1) {
                copyPixels(row, std::max(a, x1), b, beside.row(y));
                copyPixels(row2, std::max(a, x1), b, beside.row(y + 1));
            }
        });
    // When the target cannot give the two rows together, they are drawn one after the other with
    // the same result in mind: the same map, range and source rows.
    if (together) return;
    mapRowBeside(y, columns, look, srcY, beside, from, to);
    mapRowBeside(y + 1, columns, look, nextSrcY, beside, from, to);
}

// Prepares a tint once so that each pixel costs one multiplication and one addition per channel.
// Red 1 at alpha 0.5 gives alpha = 128 and red = 255 × 128 = 32640; a pixel with red 100 then
// becomes (100 × 128 + 32640) >> 8 = 177. Inputs outside 0..1 are clamped, which keeps the later
// 16-bit sums in range.
PixelTarget::Tint PixelTarget::tint(double r, double g, double b, double alpha) {
    auto byte = [](double v) { return std::uint32_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    Tint t;
    t.alpha = unsigned(std::lround(std::clamp(alpha, 0.0, 1.0) * 256));
    // The unmultiplied colour is kept too, for the full tint, which is a plain fill.
    t.colour = 0xFF000000u | byte(r) << 16 | byte(g) << 8 | byte(b);
    t.red = byte(r) * t.alpha, t.green = byte(g) * t.alpha, t.blue = byte(b) * t.alpha;
    return t;
}

namespace {

void fillPixels(std::uint32_t* row, int a, int b, std::uint32_t colour) {
    int x = a;
#if defined(__x86_64__) || defined(__i386__)
    if (kHasAvx512 && b - a >= 16) return void(fillAvx512(row, a, b, colour));
    // No length test is needed here, as fillAvx2() returns a for a span too short for it.
    if (kHasAvx2) x = fillAvx2(row, a, b, colour);
#endif
#if defined(__SSE2__)
    const __m128i v = _mm_set1_epi32(int(colour));
    for (; x + 8 <= b; x += 8) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x + 4), v);
    }
    if (x + 4 <= b) _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), v), x += 4;
#endif
    for (; x < b; ++x) row[x] = colour;
}

// row[x] = src[x] × (256 - a) + colour × a, for x in [s, e); src may be row itself.
void tintPixels(std::uint32_t* row, const std::uint32_t* src, int s, int e, const PixelTarget::Tint& t) {
    // Wraps around if alpha is above 256; tint() never produces that.
    unsigned ia = 256 - t.alpha;
    int x = s;
#if defined(__x86_64__) || defined(__i386__)
    // Each step starts at the column the last one returned: with all of them present, 29 pixels go
    // as sixteen, eight, four and one.
    if (kHasAvx512) x = tintAvx512(row, src, s, e, ia, t.red, t.green, t.blue);
    if (kHasAvx2) x = tintAvx2(row, src, x, e, ia, t.red, t.green, t.blue);
#endif
#if defined(__SSE2__)
    // dst × (256 - a) + colour × a, in 16-bit lanes, four pixels at a time.
    const __m128i zero = _mm_setzero_si128(), opaque = _mm_set1_epi32(int(0xFF000000u));
    const __m128i keep = _mm_set1_epi16(short(ia));
    const __m128i add = _mm_set_epi16(0, short(t.red), short(t.green), short(t.blue), 0, short(t.red),
                                      short(t.green), short(t.blue));
    for (; x + 4 <= e; x += 4) {
        __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), keep), add), 8);
        __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), keep), add), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_or_si128(_mm_packus_epi16(lo, hi), opaque));
    }
#endif
    for (; x < e; ++x) {
        // The pixel is read whole before the row is written, since both may be the same memory.
        std::uint32_t p = src[x];
        std::uint32_t nr = (((p >> 16) & 0xFF) * ia + t.red) >> 8, ng = (((p >> 8) & 0xFF) * ia + t.green) >> 8,
                      nb = ((p & 0xFF) * ia + t.blue) >> 8;
        row[x] = 0xFF000000u | nr << 16 | ng << 8 | nb;
    }
}

}  // namespace

// Blends the colour over what the row already holds, so the row must have been drawn before. A
// full tint hides that and is filled without reading it.
void PixelTarget::tintRow(int y, int x0, int x1, const Tint& t) {
    if (t.alpha >= 256) {
        pixels_.eachSpan(y, x0, x1, [&](std::uint32_t* row, int s, int e) { fillPixels(row, s, e, t.colour); });
        return;
    }
    pixels_.eachSpan(y, x0, x1, [&](std::uint32_t* row, int s, int e) { tintPixels(row, row, s, e, t); });
}

// Gives what copying the look's row y and then tinting it would give, but writes each pixel once
// and does not read the target. Under a full tint the look cannot show, so it is not read either.
void PixelTarget::copyTintRow(int y, int x0, int x1, const PixelLook& look, const Tint& t) {
    if (t.alpha >= 256) return tintRow(y, x0, x1, t);
    const std::uint32_t* src = look.row(y);
    pixels_.eachSpan(y, x0, x1, [&](std::uint32_t* row, int s, int e) { tintPixels(row, src, s, e, t); });
}

namespace {

// row[x] = src[x] with each channel × k[x] / 256, opaque, for x in [a, b).
void darkenPixels(std::uint32_t* row, const std::uint32_t* src, const std::uint16_t* k, int a, int b) {
    // The factors are indexed by column, like the pixels. A channel of 200 with factor 192 becomes
    // 38400 >> 8 = 150.
    int x = a;
#if defined(__x86_64__) || defined(__i386__)
    if (kHasAvx512) x = darkenAvx512(row, src, k, a, b);
    if (kHasAvx2) x = darkenAvx2(row, src, k, x, b);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), opaque = _mm_set1_epi32(int(0xFF000000u));
    for (; x + 4 <= b; x += 4) {
        // Each pixel's factor spread over its four channels.
        __m128i f = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(k + x));
        // Doubling the words and then the pairs turns f0 f1 f2 f3 into four copies of each: f0 and
        // f1 for the low two pixels, f2 and f3 for the high two. The load above takes exactly four
        // factors, so it does not read past the last one needed.
        f = _mm_unpacklo_epi16(f, f);
        __m128i flo = _mm_unpacklo_epi32(f, f), fhi = _mm_unpackhi_epi32(f, f);
        __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), flo), 8);
        __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), fhi), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_or_si128(_mm_packus_epi16(lo, hi), opaque));
    }
#endif
    for (; x < b; ++x) {
        std::uint32_t p = src[x], f = k[x];
        row[x] = 0xFF000000u | ((((p >> 16) & 0xFF) * f) >> 8) << 16 | ((((p >> 8) & 0xFF) * f) >> 8) << 8 |
                 (((p & 0xFF) * f) >> 8);
    }
}

}  // namespace

// Draws the look's row y darkened column by column. keep[0] belongs to column x0, so the array
// needs x1 - x0 factors, each from 0 to 256.
void PixelTarget::darkenRow(int y, int x0, int x1, const PixelLook& look, const std::uint16_t* keep) {
    const std::uint32_t* src = look.row(y);
    // Rebased so that a column indexes it directly: with x0 = 40, k[40] is keep[0]. A span that
    // starts later than x0 thus still finds its own factors.
    const std::uint16_t* k = keep - x0;
    pixels_.eachSpan(y, x0, x1, [&](std::uint32_t* row, int a, int b) { darkenPixels(row, src, k, a, b); });
}

// Draws a row made of several pieces in one pass. The pieces must run from left to right, as the
// range is taken from the first one's start and the last one's end. Columns in a gap between two
// pieces are not written by the loop.
void PixelTarget::piecesRow(int y, const Piece* pieces, int n) {
    // Without a piece there is no first or last one to take the range from.
    if (n <= 0) return;
    pixels_.eachSpan(y, pieces[0].x0, pieces[n - 1].x1, [&](std::uint32_t* row, int a, int b) {
        for (int k = 0; k < n; ++k) {
            const Piece& p = pieces[k];
            int s = std::max(a, p.x0), e = std::min(b, p.x1);
            if (e <= s) continue;
            // The order decides which fields count: no source means the flat colour, and factors
            // win over a tint. Source and factors are indexed by target column here, so the caller
            // must have shifted both pointers; this differs from darkenRow(), whose factors start
            // at x0.
            if (!p.src)
                fillPixels(row, s, e, p.colour);
            else if (p.keep)
                darkenPixels(row, p.src, p.keep, s, e);
            else if (p.tint && p.tint->alpha >= 256)
                fillPixels(row, s, e, p.tint->colour);
            else if (p.tint)
                tintPixels(row, p.src, s, e, *p.tint);
            else
                copyPixels(row, s, e, p.src);
        }
    });
}

// Lays one colour over the row with an alpha of its own for each pixel, from 0 to 256, where
// alpha[0] belongs to x0. A channel of 200 under 40 at alpha 64 becomes (200 × 192 + 40 × 64) >> 8
// = 160.
void PixelTarget::coverRow(int y, int x0, int x1, std::uint32_t colour, const std::uint16_t* alpha) {
    pixels_.eachSpan(y, x0, x1, [&](std::uint32_t* row, int s, int e) {
        const std::uint16_t* at = alpha - x0;
        int x = s;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128(), opaque = _mm_set1_epi32(int(0xFF000000u));
        // Holds the colour widened to words for two pixels, which serves the low and the high half
        // alike.
        const __m128i full = _mm_set1_epi16(256), c = _mm_unpacklo_epi8(_mm_set1_epi32(int(colour)), zero);
        for (; x + 4 <= e; x += 4) {
            // dst × (256 - a) + colour × a, each pixel's alpha spread over its four channels.
            __m128i f = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at + x));
            f = _mm_unpacklo_epi16(f, f);
            __m128i flo = _mm_unpacklo_epi32(f, f), fhi = _mm_unpackhi_epi32(f, f);
            __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
            __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), _mm_sub_epi16(full, flo)),
                                       _mm_mullo_epi16(c, flo));
            __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), _mm_sub_epi16(full, fhi)),
                                       _mm_mullo_epi16(c, fhi));
            __m128i mixed = _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_or_si128(mixed, opaque));
        }
#endif
        for (; x < e; ++x) {
            // An alpha above 256 would make the remainder wrap around, so the caller has to keep
            // to the range.
            unsigned a = at[x], ia = 256 - a;
            std::uint32_t p = row[x];
            std::uint32_t r = (((p >> 16) & 0xFF) * ia + ((colour >> 16) & 0xFF) * a) >> 8,
                          g = (((p >> 8) & 0xFF) * ia + ((colour >> 8) & 0xFF) * a) >> 8,
                          b = ((p & 0xFF) * ia + (colour & 0xFF) * a) >> 8;
            row[x] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    });
}

// Both looks are read at the target's own row and columns, without an offset.
void PixelTarget::crossFadeRow(int y, int x0, int x1, const PixelLook& before, const PixelLook& after,
                               unsigned weight) {
    pixels_.eachSpan(y, x0, x1, [&](std::uint32_t* row, int a, int b) {
        // crossFadeOpaque() counts from 0, so all three pointers are moved on to the span's first
        // column.
        crossFadeOpaque(before.row(y) + a, after.row(y) + a, row + a, b - a, weight);
    });
}

// Cross-fades two opaque snapshots into the top left w × h pixels of the target. False means that
// a look or the target did not allow direct access, or a look was too small; no row has been
// blended then, and the caller has to draw the frame another way.
bool crossFadeInto(cairo_t* cr, cairo_surface_t* before, cairo_surface_t* after, int w, int h, double progress) {
    auto b = PixelLook::of(before), a = PixelLook::of(after);
    // Larger snapshots are accepted and only their top left part is used. Smaller ones must be
    // refused, because the rows are read without further bounds checks.
    if (!b || !a || b->width < w || b->height < h || a->width < w || a->height < h) return false;
    auto target = PixelTarget::open(cr, w, h);
    if (!target) return false;
    // Rounded to 256ths: 0.25 gives 64, while 0.001 gives 0 and 0.999 gives 256, so a frame very
    // near either end is exactly the old or the new look.
    unsigned weight = unsigned(std::lround(std::clamp(progress, 0.0, 1.0) * 256));
    for (int y = 0; y < h; ++y) target->crossFadeRow(y, 0, w, *b, *a, weight);
    return true;
}

}  // namespace zv
