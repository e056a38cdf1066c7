#pragma once
// Pictures from outside the bundle (the photo library's files, a file shown to the camera): a file of
// at most kPictureFileLimit bytes whose header is within the decoder's limits (ImageDecoder.h), decoded
// at once, so that a picture that does not decode is never handed on. The header is read before any
// pixel is decoded, so a small file that claims a vast picture costs nothing.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

namespace zv {

class Image;

inline constexpr std::uintmax_t kPictureFileLimit = 64u << 20;

// The decoded picture, or nullptr when the bytes are no PNG or JPEG within the limits, or do not
// decode to the size their header gives.
std::shared_ptr<Image> decodePicture(std::span<const std::uint8_t> bytes);
// The same for a file; nullptr also for a file that cannot be read or is longer than the limit.
std::shared_ptr<Image> loadPictureFile(const std::filesystem::path& path);

}  // namespace zv
