#pragma once
// The kind of PNG a bundle is made of (8-bit RGB or RGBA, not interlaced, nothing but its header
// before the image data) read in one go: libdeflate inflates the whole stream at once, three to four
// times as fast as zlib's inflate under libpng, and each row is unfiltered and put into cairo's layout
// in one pass. Any other kind, and any file that is not wholly sound, is left to libpng; for the files
// read here the pixels are the ones libpng gives.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/graphics/ImageDecoder.h"

namespace zv {

// A colour channel premultiplied by alpha `a`, rounded to nearest: what both PNG readers store.
inline std::uint8_t premultipliedChannel(std::uint8_t c, std::uint8_t a) {
    unsigned t = c * a + 0x80;
    return std::uint8_t((t + (t >> 8)) >> 8);
}

// The bytes of a buffer for readPlainPng: the picture's rows at `stride`, and a little more, as the
// image data is inflated into the same buffer.
size_t plainPngBufferSize(const ImageHeader& header, int stride);
// Reads the pixels of `bytes`, whose header said `header`, into the first header.height rows of
// `stride` (cairo's for the width) bytes of `buffer`, which holds plainPngBufferSize() bytes: B, G, R,
// A premultiplied, A = 0xFF for a picture without alpha; `transparent` says whether any pixel is not
// opaque. False, with the buffer undefined, when the file is not of that kind or not sound (a bad
// checksum, too little or too much image data, an unknown filter).
bool readPlainPng(std::span<const std::uint8_t> bytes, const ImageHeader& header, unsigned char* buffer, int stride,
                  bool& transparent);

}  // namespace zv
