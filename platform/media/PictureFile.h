#pragma once
// Pictures from outside the bundle (the photo library's files, a file shown to the camera), of any
// size a phone makes up to 16384 x 12288 (PhotoDecoder.h), made upright by their EXIF orientation
// and decoded straight to the size they are used at: the picture the picker delivers, which a
// favourite stores, is at most 3264 x 2448 either way round, made by one scaled decode; a grid
// thumbnail is decoded at the smallest scale that still fills its square. A file is read as it is
// decoded and never held whole; its header is read before any pixel, so a small file that claims
// a vast picture costs nothing.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "platform/graphics/CairoHandles.h"

namespace zv {

class Image;

// The delivered picture's bound: a sharp phone-screen picture, 8 megapixels, 32 MiB decoded.
inline constexpr int kDeliveredLongSide = 3264, kDeliveredShortSide = 2448;
// A file longer than this is not read: more than any 200-megapixel photograph's JPEG needs.
inline constexpr std::uintmax_t kPictureFileLimit = 256u << 20;

// The delivered picture, or nullptr (with `error`, when given, saying why) when the bytes are no PNG
// or JPEG within the bound or do not decode.
std::shared_ptr<Image> decodePicture(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
// The same for a file; nullptr also for a file that cannot be read or is longer than the limit.
std::shared_ptr<Image> loadPictureFile(const std::filesystem::path& path, std::string* error = nullptr);
// A picture that came another way (a camera's still), made no larger than the delivered bound.
std::shared_ptr<Image> deliveredPicture(CairoSurface pixels);

// A square RGB24 thumbnail `pixels` wide of the file's upright picture, filled with its middle as a
// phone's library grid shows it; empty, with `error`, when there is none, and `tooLarge` set when that
// is because the picture is past the bound.
CairoSurface loadThumbnail(const std::filesystem::path& path, int pixels, std::string* error = nullptr,
                           bool* tooLarge = nullptr);

}  // namespace zv
