// PNG at zlib level 1 without row filters, our own loop turning the rows into bytes: on the app's
// screens that is about four times as fast as cairo's writer and no larger (bench/image_bench.cpp;
// libspng with the same settings is level with libpng's). The rows are deflated in stripes side by
// side, each its own raw deflate stream ended on a byte boundary (a sync flush; the last one
// finished), and joined into the one zlib stream a decoder reads as ever: a screenshot is written in a
// fraction of the time, a few hundred bytes larger. The chunks around it are PNG's plain framing.
#include "platform/graphics/ImageEncoder.h"

#include <turbojpeg.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <memory>
#include <thread>

#include "platform/core/ThreadPlacement.h"

namespace zv {
namespace {

struct TurboJpegRelease {
    void operator()(void* handle) const { tjDestroy(handle); }
};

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

// Rows [y0, y1) as PNG scanlines (filter byte 0, then the pixels), deflated as one raw stream that
// ends on a byte boundary, finished when `last`; the scanlines' Adler-32 beside it.
struct Stripe {
    std::vector<std::uint8_t> bytes;
    uLong adler = adler32(0, nullptr, 0);
    size_t length = 0;  // of the scanlines
    bool ok = false;
};

void deflateStripe(const unsigned char* data, int w, int stride, bool opaque, int y0, int y1, bool last,
                   Stripe& out) {
    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
    const size_t rowBytes = 1 + size_t(w) * (opaque ? 3 : 4);
    std::vector<std::uint8_t> row(rowBytes, 0);
    out.bytes.resize(deflateBound(&z, uLong(rowBytes * size_t(y1 - y0))) + 16);
    z.next_out = out.bytes.data();
    z.avail_out = uInt(out.bytes.size());
    bool ok = true;
    for (int y = y0; y < y1 && ok; ++y) {
        auto* pixels = reinterpret_cast<const std::uint32_t*>(data + size_t(y) * stride);
        if (opaque)
            opaqueRow(pixels, w, row.data() + 1);
        else
            unpremultiplyRow(pixels, w, row.data() + 1);
        out.adler = adler32(out.adler, row.data(), uInt(rowBytes));
        out.length += rowBytes;
        z.next_in = row.data();
        z.avail_in = uInt(rowBytes);
        ok = deflate(&z, Z_NO_FLUSH) == Z_OK && z.avail_in == 0;
    }
    int end = ok ? deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH) : Z_STREAM_ERROR;
    out.ok = last ? end == Z_STREAM_END : end == Z_OK && z.avail_out > 0;
    out.bytes.resize(out.bytes.size() - z.avail_out);
    deflateEnd(&z);
}

void appendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}

void appendChunk(std::vector<std::uint8_t>& out, const char* type, const std::uint8_t* data, size_t size) {
    appendBigEndian(out, std::uint32_t(size));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    appendBigEndian(out, std::uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

// Always this many, whatever the machine, so that a screenshot's bytes do not depend on it.
constexpr int kStripes = 8;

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
    bool opaque = everyPixelOpaque(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);

    int stripes = std::min(kStripes, h);
    std::array<Stripe, kStripes> parts;
    auto stripe = [&](int k) {
        deflateStripe(data, w, stride, opaque, h * k / stripes, h * (k + 1) / stripes, k == stripes - 1, parts[k]);
    };
    {
        std::vector<std::jthread> helpers;
        for (int k = 1; k < stripes; ++k)
            helpers.emplace_back([&stripe, k, core = currentCore()] {
                leaveCore(core);
                stripe(k);
            });
        stripe(0);
    }
    // The zlib stream: its header (deflate, 32 KiB window, fastest), the stripes, the Adler-32 of all.
    std::vector<std::uint8_t> stream = {0x78, 0x01};
    uLong adler = parts[0].adler;
    for (int k = 0; k < stripes; ++k) {
        if (!parts[k].ok) return out;
        stream.insert(stream.end(), parts[k].bytes.begin(), parts[k].bytes.end());
        if (k > 0) adler = adler32_combine(adler, parts[k].adler, z_off_t(parts[k].length));
    }
    appendBigEndian(stream, std::uint32_t(adler));

    static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.assign(std::begin(kSignature), std::end(kSignature));
    std::vector<std::uint8_t> header;
    appendBigEndian(header, std::uint32_t(w));
    appendBigEndian(header, std::uint32_t(h));
    // Eight bits a channel, RGB or RGBA, deflate, no filter method but the standard one, no interlace.
    header.insert(header.end(), {8, std::uint8_t(opaque ? 2 : 6), 0, 0, 0});
    appendChunk(out, "IHDR", header.data(), header.size());
    appendChunk(out, "IDAT", stream.data(), stream.size());
    appendChunk(out, "IEND", nullptr, 0);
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
