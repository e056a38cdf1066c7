#pragma once
// Photographs from outside the bundle, of any size a phone makes, decoded straight to the size they
// are wanted at and turned upright by their EXIF orientation. A JPEG is decoded with libjpeg-turbo's
// DCT scaling (1/8 to 8/8), so a 200-megapixel file costs its reduced pixels and a few rows, never its
// full size; a PNG is reduced a row at a time (ImageDecoder.h). The file is read as it is decoded and
// never held whole.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "platform/graphics/CairoHandles.h"
#include "platform/graphics/ImageDecoder.h"
#include "platform/graphics/Orientation.h"

namespace zv {

// The largest photograph taken: 16384 x 12288 (201 megapixels), either way round.
inline constexpr int kMaxPhotoLongSide = 16384, kMaxPhotoShortSide = 12288;
// What decoding a JPEG may hold besides its output: a progressive file keeps every coefficient of the
// whole picture (two bytes a sample), so this admits a progressive 48-megapixel photograph in 4:2:0.
inline constexpr long kMaxJpegWorkBytes = 192l << 20;

struct PhotoSize {
    enum class Rule { Within, Covering } rule = Rule::Within;
    int longSide = 0, shortSide = 0;

    // The longer side at most `longSide` and the shorter at most `shortSide`.
    static constexpr PhotoSize within(int longSide, int shortSide) { return {Rule::Within, longSide, shortSide}; }
    // The smallest decode whose shorter side is at least `edge` (the whole picture when smaller).
    static constexpr PhotoSize covering(int edge) { return {Rule::Covering, edge, edge}; }
};

struct DecodedPhoto {
    CairoSurface pixels;  // upright; empty when it could not be decoded, with `error` saying why
    ImageFormat format = ImageFormat::Jpeg;
    int width = 0, height = 0;  // the photograph's own size, as stored (before turning)
    Orientation orientation = kUpright;
    std::string error;  // what it does: "is larger than 16384 x 12288", "does not decode (...)", ...
};

// Within a side bound: whether a photograph of this stored size may be decoded at all.
inline bool photoWithinBound(int width, int height) {
    return width > 0 && height > 0 && std::max(width, height) <= kMaxPhotoLongSide &&
           std::min(width, height) <= kMaxPhotoShortSide;
}

DecodedPhoto decodePhoto(const std::filesystem::path& file, PhotoSize size);
DecodedPhoto decodePhoto(std::span<const std::uint8_t> bytes, PhotoSize size);

// A surface made smaller, keeping its proportions, until it is within `size` (a Within rule); the same
// surface when it is already.
CairoSurface shrinkWithin(CairoSurface surface, PhotoSize size);

}  // namespace zv
