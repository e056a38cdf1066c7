#include "platform/graphics/ImageDecoder.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cstring>

namespace zv {
namespace {

struct ReadCursor {
    std::span<const std::uint8_t> bytes;
    size_t offset = 0;
};

cairo_status_t readChunk(void* closure, unsigned char* data, unsigned int length) {
    auto* cursor = static_cast<ReadCursor*>(closure);
    if (cursor->bytes.size() - cursor->offset < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, cursor->bytes.data() + cursor->offset, length);
    cursor->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

bool startsWith(std::span<const std::uint8_t> bytes, std::initializer_list<std::uint8_t> sig) {
    return bytes.size() >= sig.size() && std::equal(sig.begin(), sig.end(), bytes.begin());
}

}  // namespace

cairo_surface_t* decodePng(std::span<const std::uint8_t> bytes) {
    ReadCursor cursor{bytes};
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(readChunk, &cursor);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    return s;
}

cairo_surface_t* decodeJpeg(std::span<const std::uint8_t> bytes) {
    tjhandle tj = tjInitDecompress();
    if (!tj) return nullptr;
    int width = 0, height = 0, subsamp = 0, colorspace = 0;
    cairo_surface_t* result = nullptr;
    auto* data = const_cast<unsigned char*>(bytes.data());
    if (tjDecompressHeader3(tj, data, bytes.size(), &width, &height, &subsamp, &colorspace) == 0 && width > 0 &&
        height > 0 && width <= 16384 && height <= 16384) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        cairo_surface_flush(s);
        // Cairo's RGB24 is BGRX in memory on little-endian machines.
        if (tjDecompress2(tj, data, bytes.size(), cairo_image_surface_get_data(s), width,
                          cairo_image_surface_get_stride(s), height, TJPF_BGRX, 0) == 0) {
            cairo_surface_mark_dirty(s);
            result = s;
        } else {
            cairo_surface_destroy(s);
        }
    }
    tjDestroy(tj);
    return result;
}

cairo_surface_t* decodeImage(std::span<const std::uint8_t> bytes) {
    if (startsWith(bytes, {0x89, 'P', 'N', 'G'})) return decodePng(bytes);
    if (startsWith(bytes, {0xFF, 0xD8, 0xFF})) return decodeJpeg(bytes);
    return nullptr;
}

std::vector<std::uint8_t> encodeJpeg(cairo_surface_t* surface, double quality) {
    std::vector<std::uint8_t> out;
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return out;
    cairo_surface_flush(surface);
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    tjhandle tj = tjInitCompress();
    if (!tj) return out;
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    int q = std::clamp(static_cast<int>(quality * 100 + 0.5), 1, 100);
    // Premultiplied pixels over black read as the picture composited on black, which suits JPEG.
    if (tjCompress2(tj, cairo_image_surface_get_data(surface), w, cairo_image_surface_get_stride(surface), h, TJPF_BGRX,
                    &jpeg, &size, TJSAMP_420, q, 0) == 0) {
        out.assign(jpeg, jpeg + size);
    }
    tjFree(jpeg);
    tjDestroy(tj);
    return out;
}

}  // namespace zv
