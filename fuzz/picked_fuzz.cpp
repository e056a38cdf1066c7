// A file the visitor picks from the photo library, or shows to the camera, on arbitrary bytes: the
// bounded decoding never crashes or runs past the decoder's limits, and a picture it accepts survives
// the save form's JPEG encoding at quality 0.5 and decodes again at the same size.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/graphics/Image.h"
#include "platform/graphics/ImageDecoder.h"
#include "platform/media/PictureFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    auto image = zv::decodePicture(bytes);
    if (!image) return 0;
    auto header = zv::readImageHeader(bytes);
    if (!header || !header->withinLimit() || image->pixelWidth() != header->width ||
        image->pixelHeight() != header->height || !image->surface())
        std::abort();
    auto jpeg = image->encodeJpeg(0.5);
    auto again = zv::decodePicture(jpeg);
    if (!again || again->pixelWidth() != image->pixelWidth() || again->pixelHeight() != image->pixelHeight())
        std::abort();
    return 0;
}
