// A file the visitor picks from the photo library, or shows to the camera, on arbitrary bytes: the
// bounded decoding never crashes or runs past its bounds, the picture it delivers is within the
// delivered size (its own size, or its sides swapped, when it already fits), and that picture survives
// the save form's JPEG encoding at quality 0.5 and decodes again at the same size.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/graphics/Image.h"
#include "platform/graphics/PhotoDecoder.h"
#include "platform/media/PictureFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    auto image = zv::decodePicture(bytes);
    if (!image) return 0;
    // The size the decoder read from the file's own header.
    zv::DecodedPhoto photo = zv::decodePhoto(bytes, zv::PhotoSize::within(zv::kDeliveredLongSide, zv::kDeliveredShortSide));
    if (!photo.pixels || !zv::photoWithinBound(photo.width, photo.height) || !image->surface()) std::abort();
    int w = image->pixelWidth(), h = image->pixelHeight();
    if (std::max(w, h) > zv::kDeliveredLongSide || std::min(w, h) > zv::kDeliveredShortSide) std::abort();
    bool fits = std::max(photo.width, photo.height) <= zv::kDeliveredLongSide &&
                std::min(photo.width, photo.height) <= zv::kDeliveredShortSide;
    bool same = (w == photo.width && h == photo.height) || (w == photo.height && h == photo.width);
    if (fits && !same) std::abort();
    auto jpeg = image->encodeJpeg(0.5);
    auto again = zv::decodePicture(jpeg);
    if (!again || again->pixelWidth() != w || again->pixelHeight() != h) std::abort();
    return 0;
}
