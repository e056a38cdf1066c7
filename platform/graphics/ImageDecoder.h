#pragma once
// PNG and JPEG decoding into cairo image surfaces. A picture's size is read from its header first, so
// a picture too large to hold is refused before any pixel is allocated.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>

#include "platform/graphics/CairoHandles.h"
#include "platform/graphics/Orientation.h"

namespace zv {

// The most pixels (width × height) a picture may have: 32 Mi pixels, 128 MiB once decoded; a camera
// picture of 7000 × 4700 fits. Each side is also bounded by what a cairo image surface can hold.
inline constexpr std::int64_t kMaxImagePixels = std::int64_t(1) << 25;
inline constexpr int kMaxImageSide = 32767;

enum class ImageFormat { Png, Jpeg };

struct ImageHeader {
    ImageFormat format = ImageFormat::Png;
    int width = 0, height = 0;  // pixels, both above 0

    bool withinLimit() const {
        return width <= kMaxImageSide && height <= kMaxImageSide && std::int64_t(width) * height <= kMaxImagePixels;
    }
};

// What the header says, or nothing for bytes that are not the start of a PNG or JPEG. A PNG needs its
// first 33 bytes; a JPEG its bytes up to the frame header.
std::optional<ImageHeader> readImageHeader(std::span<const std::uint8_t> bytes);

// The pixels, premultiplied: RGB24 when no pixel is transparent (cairo composites those as copies),
// ARGB32 otherwise. Empty for bytes that are not a readable picture or whose header is over the limit.
CairoSurface decodePng(std::span<const std::uint8_t> bytes);
CairoSurface decodeJpeg(std::span<const std::uint8_t> bytes);
CairoSurface decodeImage(std::span<const std::uint8_t> bytes);

// A PNG read a row at a time, each `factor` x `factor` block of pixels averaged into one, so that a
// picture far past kMaxImagePixels costs only its reduced size; an interlaced one, whose rows come in
// passes over the whole picture, is read whole and so only within the limit. `head` holds at least the
// first 33 bytes; the rows come from `file` (read from its start) when given, else `head` is the whole
// PNG. The orientation is its eXIf chunk's, when it has one before its pixels.
struct ReducedPng {
    CairoSurface pixels;  // empty when it does not decode
    Orientation orientation = kUpright;
};
ReducedPng decodePngReduced(std::span<const std::uint8_t> head, std::FILE* file, int factor);

}  // namespace zv
