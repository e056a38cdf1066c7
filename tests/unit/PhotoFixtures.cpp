/*
 * Builds test JPEGs with libjpeg, into a file or into memory. Both ways go through compress(),
 * which sets the header, adds the EXIF segment when asked and then feeds the rows. The pixels are
 * worked out as they are needed: shownAt() turns a stored position into its upright one and
 * quarterColour() gives the colour there, so one row buffer serves a picture of any height.
 * jpegClaimingSize() patches the finished bytes of a small picture.
 */
#include "PhotoFixtures.h"

#include <cstdio>
// jpeglib.h needs FILE and size_t first.
#include <jpeglib.h>
#include <libexif/exif-data.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace zvtest {
namespace {

// Where stored pixel (sx, sy) of a stored picture sw x sh shows once turned upright.
void shownAt(int orientation, int sx, int sy, int sw, int sh, int& dx, int& dy) {
    // Cases 5 to 8 exchange the axes, so dx runs over sh and dy over sw. With orientation 6 and an
    // upright 64 x 48, the stored picture is 48 x 64 and its pixel (0, 0) shows at (63, 0), the
    // top right corner. 0, 1 and unknown values leave the position alone.
    switch (orientation) {
        case 2: dx = sw - 1 - sx, dy = sy; break;
        case 3: dx = sw - 1 - sx, dy = sh - 1 - sy; break;
        case 4: dx = sx, dy = sh - 1 - sy; break;
        case 5: dx = sy, dy = sx; break;
        case 6: dx = sh - 1 - sy, dy = sx; break;
        case 7: dx = sh - 1 - sy, dy = sw - 1 - sx; break;
        case 8: dx = sy, dy = sw - 1 - sx; break;
        default: dx = sx, dy = sy;
    }
}

void writeRows(jpeg_compress_struct& c, const PhotoOptions& options, int sw, int sh) {
    std::vector<JSAMPLE> row(size_t(sw) * 3);
    // A fixed start makes the noise, and so the file, repeat from run to run.
    std::uint32_t noise = 12345;
    for (int sy = 0; sy < sh; ++sy) {
        for (int sx = 0; sx < sw; ++sx) {
            int dx, dy;
            shownAt(options.orientation, sx, sy, sw, sh, dx, dy);
            std::uint32_t rgb = quarterColour(dx, dy, options.width, options.height);
            int n = 0;
            if (options.detail) {
                noise = noise * 1664525u + 1013904223u;
                // The top five bits give 0 to 31, so n lies between -16 and 15.
                n = int(noise >> 27) - 16;
            }
            for (int k = 0; k < 3; ++k) {
                int v = int((rgb >> (16 - 8 * k)) & 0xFF) + n;
                // Without the clamp 255 + 15 = 270 would wrap to 14 in an 8-bit sample.
                row[size_t(sx) * 3 + k] = JSAMPLE(v < 0 ? 0 : v > 255 ? 255 : v);
            }
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
}

void compress(jpeg_compress_struct& c, const PhotoOptions& options) {
    // Options give the upright size; the four turned orientations store it with width and height
    // exchanged.
    bool swap = options.orientation >= 5 && options.orientation <= 8;
    int sw = swap ? options.height : options.width, sh = swap ? options.width : options.height;
    c.image_width = JDIMENSION(sw);
    c.image_height = JDIMENSION(sh);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space set above, and they overwrite quality and scan
    // settings, so those two calls must follow.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, options.quality, TRUE);
    if (options.progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    if (options.orientation > 0) {
        // libjpeg takes extra markers only between the start of compression and the first row.
        auto exif = exifOrientationSegment(options.orientation);
        jpeg_write_marker(&c, JPEG_APP0 + 1, exif.data(), unsigned(exif.size()));
    }
    writeRows(c, options, sw, sh);
    jpeg_finish_compress(&c);
}

}  // namespace

std::uint32_t quarterColour(int x, int y, int width, int height) {
    // With an odd size the middle column and row go to the right and bottom: of 65 columns, 32 are
    // left and 33 right.
    bool right = x >= width / 2, bottom = y >= height / 2;
    if (!bottom) return right ? 0x00FF00u : 0xFF0000u;
    return right ? 0xFFFFFFu : 0x0000FFu;
}

std::vector<std::uint8_t> exifOrientationSegment(int orientation) {
    ExifData* data = exif_data_new();
    exif_data_set_byte_order(data, EXIF_BYTE_ORDER_MOTOROLA);
    ExifEntry* entry = exif_entry_new();
    // The entry must have its parent before it is initialized, since libexif looks up the byte
    // order through it. The content holds its own reference, so the unref below gives up just
    // ours.
    exif_content_add_entry(data->ifd[EXIF_IFD_0], entry);
    exif_entry_initialize(entry, EXIF_TAG_ORIENTATION);
    exif_set_short(entry->data, EXIF_BYTE_ORDER_MOTOROLA, ExifShort(orientation));
    exif_entry_unref(entry);
    unsigned char* bytes = nullptr;
    unsigned int length = 0;
    exif_data_save_data(data, &bytes, &length);
    exif_data_unref(data);
    std::vector<std::uint8_t> out(bytes, bytes + length);
    std::free(bytes);
    if (out.size() < 6 || std::memcmp(out.data(), "Exif\0\0", 6) != 0) throw std::runtime_error("libexif wrote no segment");
    return out;
}

void writeJpegPhoto(const std::filesystem::path& path, const PhotoOptions& options) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) throw std::runtime_error("cannot write " + path.string());
    jpeg_compress_struct c{};
    jpeg_error_mgr errors;
    // The error manager must be set before the compressor is created, which already reports
    // through it.
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, file);
    compress(c, options);
    jpeg_destroy_compress(&c);
    std::fclose(file);
}

std::vector<std::uint8_t> jpegPhotoBytes(const PhotoOptions& options) {
    jpeg_compress_struct c{};
    jpeg_error_mgr errors;
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Starting from null and zero, libjpeg allocates the buffer and grows it as needed; the caller
    // frees it.
    jpeg_mem_dest(&c, &buffer, &size);
    compress(c, options);
    jpeg_destroy_compress(&c);
    std::vector<std::uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

std::vector<std::uint8_t> jpegClaimingSize(int width, int height, bool progressive) {
    // Orientation 0 keeps an EXIF segment out of the bytes searched below.
    auto bytes = jpegPhotoBytes({16, 16, 0, 75, false, progressive});
    // The search starts past the two-byte start marker and looks for a baseline (C0) or
    // progressive (C2) frame header. After the marker come two length bytes and one of precision,
    // then height and width, high byte first: a height of 3000 is stored as 0B B8.
    for (size_t i = 2; i + 9 < bytes.size(); ++i) {
        if (bytes[i] == 0xFF && (bytes[i + 1] == 0xC0 || bytes[i + 1] == 0xC2)) {
            bytes[i + 5] = std::uint8_t(height >> 8), bytes[i + 6] = std::uint8_t(height);
            bytes[i + 7] = std::uint8_t(width >> 8), bytes[i + 8] = std::uint8_t(width);
            return bytes;
        }
    }
    throw std::runtime_error("no frame header");
}

bool near(std::uint32_t argb, std::uint32_t rgb, int tolerance) {
    // Blue, green and red are compared in turn; the alpha byte is ignored, and a difference equal
    // to the tolerance still passes.
    for (int shift = 0; shift <= 16; shift += 8) {
        int a = int((argb >> shift) & 0xFF), b = int((rgb >> shift) & 0xFF);
        if (std::abs(a - b) > tolerance) return false;
    }
    return true;
}

}  // namespace zvtest
