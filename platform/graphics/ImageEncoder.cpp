// PNG through libpng at zlib level 1 without row filters, our own loop turning the rows into bytes: on
// the app's screens that is about four times as fast as cairo's writer and no larger
// (bench/image_bench.cpp; libspng with the same settings is level with it).
#include "platform/graphics/ImageEncoder.h"

#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <fstream>
#include <memory>

namespace zv {
namespace {

struct TurboJpegRelease {
    void operator()(void* handle) const { tjDestroy(handle); }
};

struct PngWriter {
    png_structp png;
    png_infop info;
    PngWriter();
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;
    ~PngWriter() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

void quietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quietWarning(png_structp, png_const_charp) {}

PngWriter::PngWriter()
    : png(png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning)),
      info(png ? png_create_info_struct(png) : nullptr) {}

void appendBytes(png_structp png, png_bytep data, size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
void noFlush(png_structp) {}

bool everyPixelOpaque(cairo_surface_t* surface) {
    if (cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24) return true;
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<const std::uint32_t*>(data + size_t(y) * stride);
        for (int x = 0; x < w; ++x)
            if ((row[x] >> 24) != 0xFF) return false;
    }
    return true;
}

// Premultiplied B, G, R, A words to straight R, G, B, A bytes.
void unpremultiplyRow(const std::uint32_t* in, int width, std::uint8_t* out) {
    for (int x = 0; x < width; ++x, out += 4) {
        std::uint32_t p = in[x];
        unsigned a = p >> 24;
        unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        if (a != 0 && a != 0xFF) {
            r = (r * 255 + a / 2) / a;
            g = (g * 255 + a / 2) / a;
            b = (b * 255 + a / 2) / a;
        }
        out[0] = std::uint8_t(r), out[1] = std::uint8_t(g), out[2] = std::uint8_t(b), out[3] = std::uint8_t(a);
    }
}

// B, G, R, X words to R, G, B bytes.
void opaqueRow(const std::uint32_t* in, int width, std::uint8_t* out) {
    for (int x = 0; x < width; ++x, out += 3) {
        std::uint32_t p = in[x];
        out[0] = std::uint8_t(p >> 16), out[1] = std::uint8_t(p >> 8), out[2] = std::uint8_t(p);
    }
}

// libpng reports errors by long jump: nothing in here needs destroying.
bool writeRows(png_structp png, png_infop info, const unsigned char* data, int w, int h, int stride, bool opaque,
               std::uint8_t* rowBuffer) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_compression_level(png, 1);
    png_set_compression_buffer_size(png, 1 << 17);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, w, h, 8, opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) {
        auto* row = data + size_t(y) * stride;
        if (opaque) {
            opaqueRow(reinterpret_cast<const std::uint32_t*>(row), w, rowBuffer);
            png_write_row(png, rowBuffer);
        } else {
            unpremultiplyRow(reinterpret_cast<const std::uint32_t*>(row), w, rowBuffer);
            png_write_row(png, rowBuffer);
        }
    }
    png_write_end(png, info);
    return true;
}

}  // namespace

std::vector<std::uint8_t> encodeJpeg(cairo_surface_t* surface, double quality) {
    std::vector<std::uint8_t> out;
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return out;
    cairo_surface_flush(surface);
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    std::unique_ptr<void, TurboJpegRelease> tj(tjInitCompress());
    if (!tj) return out;
    unsigned char* jpeg = nullptr;  // turbojpeg's buffer, freed right below
    unsigned long size = 0;
    int q = std::clamp(static_cast<int>(quality * 100 + 0.5), 1, 100);
    // Premultiplied pixels over black read as the picture composited on black, which suits JPEG.
    if (tjCompress2(tj.get(), cairo_image_surface_get_data(surface), w, cairo_image_surface_get_stride(surface), h,
                    TJPF_BGRX, &jpeg, &size, TJSAMP_420, q, 0) == 0) {
        out.assign(jpeg, jpeg + size);
    }
    tjFree(jpeg);
    return out;
}

std::vector<std::uint8_t> encodePng(cairo_surface_t* surface) {
    std::vector<std::uint8_t> out;
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return out;
    cairo_format_t format = cairo_image_surface_get_format(surface);
    if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32) return out;
    cairo_surface_flush(surface);
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    if (w <= 0 || h <= 0) return out;
    PngWriter writer;
    if (!writer.info) return out;
    bool opaque = everyPixelOpaque(surface);
    std::vector<std::uint8_t> row(size_t(w) * 4);
    out.reserve(size_t(w) * h / 2);
    png_set_write_fn(writer.png, &out, appendBytes, noFlush);
    if (!writeRows(writer.png, writer.info, cairo_image_surface_get_data(surface), w, h,
                   cairo_image_surface_get_stride(surface), opaque, row.data()))
        out.clear();
    return out;
}

bool writePng(cairo_surface_t* surface, const std::filesystem::path& path) {
    auto bytes = encodePng(surface);
    if (bytes.empty()) return false;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file.flush());
}

}  // namespace zv
