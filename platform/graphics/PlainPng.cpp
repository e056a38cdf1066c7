#include "platform/graphics/PlainPng.h"

#include <libdeflate.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace zv {
namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// libpng's default bound on either side (png_set_user_limits); a larger one is left to libpng to refuse.
constexpr std::uint32_t kMaxSide = 1000000;

std::uint32_t bigEndian32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

struct Chunk {
    std::uint32_t type = 0;
    std::span<const std::uint8_t> data;
};

constexpr std::uint32_t chunkType(const char (&name)[5]) {
    return std::uint32_t(std::uint8_t(name[0])) << 24 | std::uint32_t(std::uint8_t(name[1])) << 16 |
           std::uint32_t(std::uint8_t(name[2])) << 8 | std::uint8_t(name[3]);
}

// The chunk at `at`, its checksum checked; false at the end of the bytes or for a chunk that is cut
// short or damaged.
bool readChunk(std::span<const std::uint8_t> bytes, size_t& at, Chunk& chunk) {
    if (bytes.size() - at < 12) return false;
    std::uint32_t length = bigEndian32(&bytes[at]);
    if (length > 0x7FFFFFFFu || bytes.size() - at - 12 < length) return false;
    const std::uint8_t* typeAndData = &bytes[at + 4];
    if (libdeflate_crc32(0, typeAndData, size_t(length) + 4) != bigEndian32(typeAndData + 4 + length)) return false;
    chunk.type = bigEndian32(typeAndData);
    chunk.data = bytes.subspan(at + 8, length);
    at += size_t(length) + 12;
    return true;
}

// Paeth's predictor from the left (a), upper (b) and upper-left (c) bytes.
inline int paeth(int a, int b, int c) {
    int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

#if defined(__SSE2__)
// Sub, Average and Paeth a pixel at a time, its channels side by side in 16-bit lanes: each pixel
// waits for the one on its left, so the channels are all the parallel work there is.
// Four bytes are read for a three-byte pixel too: the row is followed by at least one more byte.
template <int kBytes>
__m128i loadPixel(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(v)), _mm_setzero_si128());
}

template <int kBytes>
void storePixel(std::uint8_t* p, __m128i v) {
    std::uint32_t out = std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
    if constexpr (kBytes == 4) {
        std::memcpy(p, &out, 4);
    } else {
        std::uint16_t low = std::uint16_t(out);
        std::memcpy(p, &low, 2);
        p[2] = std::uint8_t(out >> 16);
    }
}

inline __m128i absolute(__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v)); }

inline __m128i select(__m128i mask, __m128i yes, __m128i no) {
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

template <int kBytes, int kType>
void unfilterPixels(std::uint8_t* row, const std::uint8_t* prior, size_t n) {
    __m128i a = _mm_setzero_si128(), c = _mm_setzero_si128();
    for (size_t i = 0; i < n; i += kBytes) {
        __m128i x = loadPixel<kBytes>(row + i), b = loadPixel<kBytes>(prior + i), predicted;
        if constexpr (kType == 1) {
            predicted = a;
        } else if constexpr (kType == 3) {
            predicted = _mm_srli_epi16(_mm_add_epi16(a, b), 1);
        } else {
            __m128i pa = _mm_sub_epi16(b, c), pb = _mm_sub_epi16(a, c);
            __m128i pc = absolute(_mm_add_epi16(pa, pb));
            pa = absolute(pa);
            pb = absolute(pb);
            __m128i smallest = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
            predicted = select(_mm_cmpeq_epi16(smallest, pa), a, select(_mm_cmpeq_epi16(smallest, pb), b, c));
        }
        // Byte-wise, so that the sum wraps as PNG's does; the lanes' upper bytes stay zero.
        a = _mm_add_epi8(x, predicted);
        c = b;
        storePixel<kBytes>(row + i, a);
    }
}
#endif

// Undoes one row's filter in place; `prior` is the row above, already unfiltered (zeros above the
// first). False for a filter type PNG does not have.
template <int kBytes>
bool unfilterRow(std::uint8_t type, std::uint8_t* row, const std::uint8_t* prior, size_t n) {
    switch (type) {
        case 0: return true;
        case 2:
            for (size_t i = 0; i < n; ++i) row[i] = std::uint8_t(row[i] + prior[i]);
            return true;
#if defined(__SSE2__)
        case 1: unfilterPixels<kBytes, 1>(row, prior, n); return true;
        case 3: unfilterPixels<kBytes, 3>(row, prior, n); return true;
        case 4: unfilterPixels<kBytes, 4>(row, prior, n); return true;
#else
        case 1:
            for (size_t i = kBytes; i < n; ++i) row[i] = std::uint8_t(row[i] + row[i - kBytes]);
            return true;
        case 3:
            for (size_t i = 0; i < kBytes; ++i) row[i] = std::uint8_t(row[i] + (prior[i] >> 1));
            for (size_t i = kBytes; i < n; ++i) row[i] = std::uint8_t(row[i] + ((row[i - kBytes] + prior[i]) >> 1));
            return true;
        case 4:
            for (size_t i = 0; i < kBytes; ++i) row[i] = std::uint8_t(row[i] + prior[i]);
            for (size_t i = kBytes; i < n; i += kBytes)
                for (int k = 0; k < kBytes; ++k)
                    row[i + k] = std::uint8_t(row[i + k] + paeth(row[i + k - kBytes], prior[i + k], prior[i + k - kBytes]));
            return true;
#endif
        default: return false;
    }
}

// One unfiltered row into cairo's B, G, R, A bytes.
void rgbRow(const std::uint8_t* in, std::uint8_t* out, int width) {
    for (int x = 0; x < width; ++x, in += 3, out += 4) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
        out[3] = 0xFF;
    }
}

bool rgbaRow(const std::uint8_t* in, std::uint8_t* out, int width) {
    bool transparent = false;
    for (int x = 0; x < width; ++x, in += 4, out += 4) {
        std::uint8_t a = in[3];
        if (a == 0xFF) {
            out[0] = in[2], out[1] = in[1], out[2] = in[0], out[3] = 0xFF;
            continue;
        }
        transparent = true;
        out[0] = premultipliedChannel(in[2], a);
        out[1] = premultipliedChannel(in[1], a);
        out[2] = premultipliedChannel(in[0], a);
        out[3] = a;
    }
    return transparent;
}

// Unfilters the rows inflated at `raw` one at a time into `prior`, which then holds the row above the
// next, and writes each out as cairo's pixels at `pixels`: the buffer that holds both is written from
// its start no faster than its rows are read.
template <int kBytes>
bool unfilterAll(std::uint8_t* raw, const ImageHeader& header, unsigned char* pixels, int stride,
                 bool& transparent) {
    const size_t rowBytes = size_t(header.width) * kBytes;
    std::vector<std::uint8_t> prior(rowBytes + 1, 0);
    transparent = false;
    for (int y = 0; y < header.height; ++y) {
        std::uint8_t* line = raw + size_t(y) * (rowBytes + 1);
        std::uint8_t* row = line + 1;
        if (!unfilterRow<kBytes>(line[0], row, prior.data(), rowBytes)) return false;
        std::memcpy(prior.data(), row, rowBytes);
        unsigned char* out = pixels + size_t(y) * size_t(stride);
        if constexpr (kBytes == 3)
            rgbRow(prior.data(), out, header.width);
        else if (rgbaRow(prior.data(), out, header.width))
            transparent = true;
    }
    return true;
}

struct DecompressorRelease {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

}  // namespace

size_t plainPngBufferSize(const ImageHeader& header, int stride) {
    return size_t(stride) * size_t(header.height) + size_t(header.height) + 1;
}

bool readPlainPng(std::span<const std::uint8_t> bytes, const ImageHeader& header, unsigned char* buffer, int stride,
                  bool& transparent) {
    // The rows at cairo's stride for the width, or the buffer's arithmetic does not hold.
    if (stride != header.width * 4) return false;
    if (bytes.size() < sizeof kSignature || !std::equal(kSignature, kSignature + 8, bytes.begin())) return false;
    size_t at = sizeof kSignature;
    Chunk chunk;
    if (!readChunk(bytes, at, chunk) || chunk.type != chunkType("IHDR") || chunk.data.size() != 13) return false;
    const std::uint8_t* h = chunk.data.data();
    std::uint32_t width = bigEndian32(h), height = bigEndian32(h + 4);
    const std::uint8_t depth = h[8], colour = h[9], compression = h[10], filter = h[11], interlace = h[12];
    if (width != std::uint32_t(header.width) || height != std::uint32_t(header.height) || width > kMaxSide ||
        height > kMaxSide || depth != 8 || (colour != 2 && colour != 6) || compression != 0 || filter != 0 ||
        interlace != 0)
        return false;
    const int channels = colour == 6 ? 4 : 3;

    // The image data: the chunks right after the header, up to the first that is not image data (or
    // the end: only the image data is needed).
    const size_t rowFactor = size_t(width) * channels + 1, expected = size_t(height) * rowFactor;
    // libpng's bound on one chunk of image data (png_check_chunk_length): more is left to it.
    const size_t chunkLimit =
        std::max<size_t>(8000000, expected + 6 + 5 * (expected / std::min<size_t>(rowFactor, 32566) + 1));
    std::vector<std::span<const std::uint8_t>> parts;
    size_t compressed = 0;
    while (readChunk(bytes, at, chunk) && chunk.type == chunkType("IDAT")) {
        if (chunk.data.size() > chunkLimit) return false;
        parts.push_back(chunk.data);
        compressed += chunk.data.size();
    }
    if (parts.empty()) return false;
    // A damaged chunk ends the data as if it were the next chunk: a stream it cuts short fails below,
    // and one that ended before it is whole, as libpng, which stops reading there, finds it too. A
    // zlib window under 32 KiB is left to zlib to enforce.
    std::vector<std::uint8_t> joined;
    std::span<const std::uint8_t> stream = parts.front();
    if (parts.size() > 1) {
        joined.reserve(compressed);
        for (auto part : parts) joined.insert(joined.end(), part.begin(), part.end());
        stream = joined;
    }
    if (stream.size() < 2 || (stream[0] >> 4) != 7) return false;

    // Inflated into the end of the buffer, one byte left after it for the unfiltering's reads past a
    // row's end: the pixels, four bytes each, written from its start, never reach a row not yet read.
    std::uint8_t* raw = buffer + plainPngBufferSize(header, stride) - expected - 1;
    raw[expected] = 0;
    std::unique_ptr<libdeflate_decompressor, DecompressorRelease> inflater(libdeflate_alloc_decompressor());
    if (!inflater) return false;
    size_t produced = 0;
    if (libdeflate_zlib_decompress(inflater.get(), stream.data(), stream.size(), raw, expected, &produced) !=
            LIBDEFLATE_SUCCESS ||
        produced != expected)
        return false;
    return channels == 4 ? unfilterAll<4>(raw, header, buffer, stride, transparent)
                         : unfilterAll<3>(raw, header, buffer, stride, transparent);
}

}  // namespace zv
