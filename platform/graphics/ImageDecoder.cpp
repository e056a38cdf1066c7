// PNG of the plain kind through PlainPng (libdeflate), the rest through libpng, straight into cairo's
// pixel layout (libpng's own transforms swap and fill the channels; one pass of ours premultiplies).
// Measured in bench/image_bench.cpp against cairo's reader and libspng. JPEG through libturbojpeg.
#include "platform/graphics/ImageDecoder.h"

#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/graphics/PlainPng.h"

namespace zv {
namespace {

bool startsWith(std::span<const std::uint8_t> bytes, std::initializer_list<std::uint8_t> sig) {
    return bytes.size() >= sig.size() && std::equal(sig.begin(), sig.end(), bytes.begin());
}

std::uint32_t bigEndian32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

struct TurboJpegRelease {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using TurboJpeg = std::unique_ptr<void, TurboJpegRelease>;

std::optional<ImageHeader> jpegHeader(tjhandle tj, std::span<const std::uint8_t> bytes) {
    int width = 0, height = 0, subsamp = 0, colorspace = 0;
    auto* data = const_cast<unsigned char*>(bytes.data());
    if (tjDecompressHeader3(tj, data, bytes.size(), &width, &height, &subsamp, &colorspace) != 0) return std::nullopt;
    if (width <= 0 || height <= 0) return std::nullopt;
    return ImageHeader{ImageFormat::Jpeg, width, height};
}

// The PNG signature, then IHDR, which must come first.
std::optional<ImageHeader> pngHeader(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 33 || png_sig_cmp(bytes.data(), 0, 8) != 0) return std::nullopt;
    if (bigEndian32(&bytes[8]) != 13 || std::memcmp(&bytes[12], "IHDR", 4) != 0) return std::nullopt;
    std::uint32_t width = bigEndian32(&bytes[16]), height = bigEndian32(&bytes[20]);
    if (width == 0 || height == 0 || width > PNG_UINT_31_MAX || height > PNG_UINT_31_MAX) return std::nullopt;
    // Sides beyond an int are over any limit; keep them visibly over it.
    auto side = [](std::uint32_t v) { return int(std::min<std::uint32_t>(v, 0x7FFFFFFF)); };
    return ImageHeader{ImageFormat::Png, side(width), side(height)};
}

// libpng reports errors by long jump. The functions that call it keep no locals that need destroying.
struct PngInput {
    std::span<const std::uint8_t> bytes;
    std::FILE* file = nullptr;  // read from instead of `bytes` when set
    size_t offset = 0;
    bool transparent = false;  // set by the premultiplying pass
};

void readBytes(png_structp png, png_bytep out, size_t length) {
    auto* in = static_cast<PngInput*>(png_get_io_ptr(png));
    if (in->file) {
        if (std::fread(out, 1, length, in->file) != length) png_error(png, "truncated");
        return;
    }
    if (in->bytes.size() - in->offset < length) png_error(png, "truncated");
    std::memcpy(out, in->bytes.data() + in->offset, length);
    in->offset += length;
}

void quietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quietWarning(png_structp, png_const_charp) {}

// Rows arrive as B, G, R, A bytes.
void premultiplyRow(png_structp png, png_row_infop row, png_bytep data) {
    bool transparent = false;
    for (size_t i = 0; i + 3 < row->rowbytes; i += 4) {
        std::uint8_t a = data[i + 3];
        if (a == 0xFF) continue;
        transparent = true;
        data[i] = premultipliedChannel(data[i], a);
        data[i + 1] = premultipliedChannel(data[i + 1], a);
        data[i + 2] = premultipliedChannel(data[i + 2], a);
    }
    if (transparent) static_cast<PngInput*>(png_get_io_ptr(png))->transparent = true;
}

// Reads the header chunks and sets the transforms that give 4-byte B, G, R, A/X pixels.
bool startPng(png_structp png, png_infop info, int& passes, png_uint_32& width, png_uint_32& height) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);  // each chunk's CRC is still checked
    png_read_info(png, info);
    int depth = png_get_bit_depth(png, info), type = png_get_color_type(png, info);
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    bool alpha = (type & PNG_COLOR_MASK_ALPHA) != 0;
    if (png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_set_tRNS_to_alpha(png);
        alpha = true;
    }
    if (depth == 16) png_set_scale_16(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!alpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    if (alpha) png_set_read_user_transform_fn(png, premultiplyRow);
    passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    return png_get_rowbytes(png, info) == size_t(width) * 4;
}

bool readPngRows(png_structp png, unsigned char* data, int stride, int height, int passes) {
    if (setjmp(png_jmpbuf(png))) return false;
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < height; ++y) png_read_row(png, data + size_t(y) * stride, nullptr);
    return true;
}

struct PngReader {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    PngReader() = default;
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;
    ~PngReader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

struct FreeRelease {
    void operator()(unsigned char* p) const { std::free(p); }
};

const cairo_user_data_key_t kPixelsKey{};

// A surface over pixels of ours, which it frees; empty (the pixels freed) when cairo cannot make one.
CairoSurface adoptPixels(std::unique_ptr<unsigned char, FreeRelease> pixels, cairo_format_t format, int width,
                         int height, int stride) {
    auto surface =
        CairoSurface::adopt(cairo_image_surface_create_for_data(pixels.get(), format, width, height, stride));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(surface.get(), &kPixelsKey, pixels.get(), std::free) != CAIRO_STATUS_SUCCESS)
        return {};
    pixels.release();  // the surface frees it
    return surface;
}

// Sums of `factor` rows of B, G, R, A bytes, each `factor` pixels wide, written out as their means.
struct RowReducer {
    int width, factor, outWidth;
    std::vector<std::uint32_t> sums;
    int rowsIn = 0;

    RowReducer(int width, int factor)
        : width(width), factor(factor), outWidth((width + factor - 1) / factor), sums(size_t(outWidth) * 4) {}
    void add(const std::uint8_t* row) {
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c) sums[size_t(x / factor) * 4 + c] += row[size_t(x) * 4 + c];
        ++rowsIn;
    }
    void writeOut(std::uint8_t* out) {
        for (int ox = 0; ox < outWidth; ++ox) {
            std::uint32_t count = std::uint32_t(std::min(factor, width - ox * factor) * rowsIn);
            for (int c = 0; c < 4; ++c) out[size_t(ox) * 4 + c] = std::uint8_t((sums[size_t(ox) * 4 + c] + count / 2) / count);
        }
        std::fill(sums.begin(), sums.end(), 0);
        rowsIn = 0;
    }
};

// One row at a time, each added to the reducer, `factor` rows making one row of `out`.
bool readPngRowsReduced(png_structp png, int height, std::uint8_t* row, RowReducer& reducer, unsigned char* out,
                        int stride) {
    if (setjmp(png_jmpbuf(png))) return false;
    int outRow = 0;
    for (int y = 0; y < height; ++y) {
        png_read_row(png, row, nullptr);
        reducer.add(row);
        if (reducer.rowsIn == reducer.factor || y == height - 1) reducer.writeOut(out + size_t(outRow++) * stride);
    }
    return true;
}

Orientation pngOrientation(png_structp png, png_infop info) {
#ifdef PNG_eXIf_SUPPORTED
    png_bytep exif = nullptr;
    png_uint_32 length = 0;
    if (png_get_eXIf_1(png, info, &length, &exif) && exif && length > 0) {
        // libexif reads the block as a JPEG's APP1 carries it.
        std::vector<std::uint8_t> block = {'E', 'x', 'i', 'f', 0, 0};
        block.insert(block.end(), exif, exif + length);
        return exifOrientation(block);
    }
#endif
    return kUpright;
}

// The whole PNG into a surface of its own size.
CairoSurface readWholePng(PngReader& reader, PngInput& input, const ImageHeader& header, int passes) {
    int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, header.width);
    // Our own buffer, so that the surface can take the format the pixels turn out to need.
    std::unique_ptr<unsigned char, FreeRelease> pixels(
        static_cast<unsigned char*>(std::malloc(size_t(stride) * header.height)));
    if (!pixels || !readPngRows(reader.png, pixels.get(), stride, header.height, passes)) return {};
    cairo_format_t format = input.transparent ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24;
    return adoptPixels(std::move(pixels), format, header.width, header.height, stride);
}

// A surface reduced by `factor` (a whole picture read first when it is interlaced), or the same one.
CairoSurface reduceWhole(CairoSurface whole, int factor) {
    if (!whole || factor <= 1) return whole;
    cairo_surface_t* s = whole.get();
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    RowReducer reducer(w, factor);
    int outHeight = (h + factor - 1) / factor;
    int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, reducer.outWidth);
    std::unique_ptr<unsigned char, FreeRelease> pixels(static_cast<unsigned char*>(std::malloc(size_t(stride) * outHeight)));
    if (!pixels) return {};
    const unsigned char* data = cairo_image_surface_get_data(s);
    int outRow = 0;
    for (int y = 0; y < h; ++y) {
        reducer.add(data + size_t(y) * cairo_image_surface_get_stride(s));
        if (reducer.rowsIn == factor || y == h - 1) reducer.writeOut(pixels.get() + size_t(outRow++) * stride);
    }
    return adoptPixels(std::move(pixels), cairo_image_surface_get_format(s), reducer.outWidth, outHeight, stride);
}

}  // namespace

std::optional<ImageHeader> readImageHeader(std::span<const std::uint8_t> bytes) {
    if (startsWith(bytes, {0x89, 'P', 'N', 'G'})) return pngHeader(bytes);
    if (startsWith(bytes, {0xFF, 0xD8, 0xFF})) {
        TurboJpeg tj(tjInitDecompress());
        return tj ? jpegHeader(tj.get(), bytes) : std::nullopt;
    }
    return std::nullopt;
}

CairoSurface decodePng(std::span<const std::uint8_t> bytes) {
    auto header = pngHeader(bytes);
    if (!header || !header->withinLimit()) return {};
    {
        int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, header->width);
        std::unique_ptr<unsigned char, FreeRelease> pixels(
            static_cast<unsigned char*>(std::malloc(plainPngBufferSize(*header, stride))));
        bool transparent = false;
        if (pixels && readPlainPng(bytes, *header, pixels.get(), stride, transparent))
            return adoptPixels(std::move(pixels), transparent ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24,
                               header->width, header->height, stride);
    }
    PngReader reader;
    if (!reader.info) return {};
    PngInput input{bytes};
    png_set_read_fn(reader.png, &input, readBytes);
    int passes = 1;
    png_uint_32 width = 0, height = 0;
    if (!startPng(reader.png, reader.info, passes, width, height)) return {};
    if (int(width) != header->width || int(height) != header->height) return {};
    return readWholePng(reader, input, *header, passes);
}

ReducedPng decodePngReduced(std::span<const std::uint8_t> head, std::FILE* file, int factor) {
    auto header = pngHeader(head);
    if (!header || factor < 1) return {};
    PngReader reader;
    if (!reader.info) return {};
    PngInput input{head, file};
    png_set_read_fn(reader.png, &input, readBytes);
    int passes = 1;
    png_uint_32 width = 0, height = 0;
    if (!startPng(reader.png, reader.info, passes, width, height)) return {};
    if (int(width) != header->width || int(height) != header->height) return {};
    ReducedPng out;
    out.orientation = pngOrientation(reader.png, reader.info);
    if (passes > 1 || factor == 1) {
        // Interlaced rows come in seven passes over the whole picture: it is read whole, so within the limit.
        if (!header->withinLimit()) return {};
        out.pixels = reduceWhole(readWholePng(reader, input, *header, passes), factor);
        return out;
    }
    RowReducer reducer(header->width, factor);
    int outHeight = (header->height + factor - 1) / factor;
    int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, reducer.outWidth);
    std::vector<std::uint8_t> row(size_t(header->width) * 4);
    std::unique_ptr<unsigned char, FreeRelease> pixels(static_cast<unsigned char*>(std::malloc(size_t(stride) * outHeight)));
    if (!pixels || !readPngRowsReduced(reader.png, header->height, row.data(), reducer, pixels.get(), stride)) return {};
    cairo_format_t format = input.transparent ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24;
    out.pixels = adoptPixels(std::move(pixels), format, reducer.outWidth, outHeight, stride);
    return out;
}

CairoSurface decodeJpeg(std::span<const std::uint8_t> bytes) {
    TurboJpeg tj(tjInitDecompress());
    if (!tj) return {};
    auto header = jpegHeader(tj.get(), bytes);
    if (!header || !header->withinLimit()) return {};
    auto surface = CairoSurface::image(CAIRO_FORMAT_RGB24, header->width, header->height);
    if (!surface) return {};
    cairo_surface_flush(surface.get());
    // Cairo's RGB24 is B, G, R, X in memory on little-endian machines. Progressive files with
    // absurdly many scans are refused rather than decoded for minutes.
    if (tjDecompress2(tj.get(), const_cast<unsigned char*>(bytes.data()), bytes.size(),
                      cairo_image_surface_get_data(surface.get()), header->width,
                      cairo_image_surface_get_stride(surface.get()), header->height, TJPF_BGRX, TJFLAG_LIMITSCANS) != 0)
        return {};
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

CairoSurface decodeImage(std::span<const std::uint8_t> bytes) {
    if (startsWith(bytes, {0x89, 'P', 'N', 'G'})) return decodePng(bytes);
    if (startsWith(bytes, {0xFF, 0xD8, 0xFF})) return decodeJpeg(bytes);
    return {};
}

}  // namespace zv
