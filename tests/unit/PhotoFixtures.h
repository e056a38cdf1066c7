#pragma once
// Photographs as cameras write them, made by the tests: JPEGs of any size written a row at a time
// (a 48-megapixel one never exists whole in memory), stored turned as an EXIF orientation says, with
// that orientation in an EXIF segment. Upright, each shows four quarters: red top left, green top
// right, blue bottom left, white bottom right.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace zvtest {

struct PhotoOptions {
    int width = 64, height = 48;  // upright
    int orientation = 1;          // 0: no EXIF segment at all
    int quality = 90;
    bool detail = false;          // fine noise over the quarters, for a file as large as a camera's
    bool progressive = false;
};

// The colour the upright picture has at (x, y), as 0xRRGGBB.
std::uint32_t quarterColour(int x, int y, int width, int height);

// An EXIF segment's payload ("Exif\0\0" and a TIFF block) holding only the orientation, by libexif.
std::vector<std::uint8_t> exifOrientationSegment(int orientation);

void writeJpegPhoto(const std::filesystem::path& path, const PhotoOptions& options);
std::vector<std::uint8_t> jpegPhotoBytes(const PhotoOptions& options);

// A real small JPEG whose frame header is rewritten to claim `width` x `height`: its data ends long
// before the claimed rows do.
std::vector<std::uint8_t> jpegClaimingSize(int width, int height, bool progressive = false);

// Whether `argb` (a pixel) is within `tolerance` of 0xRRGGBB on each channel.
bool near(std::uint32_t argb, std::uint32_t rgb, int tolerance = 40);

}  // namespace zvtest
