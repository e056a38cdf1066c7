// JPEG through libjpeg's own interface rather than TurboJPEG's: it alone bounds the decoder's working
// memory, keeps the EXIF segment for us, and reports a progressive file's scans as they come.
#include "platform/graphics/PhotoDecoder.h"

#include <cstdio>
// jpeglib.h needs size_t and FILE first.
#include <jpeglib.h>
#include <jerror.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <memory>

namespace zv {
namespace {

constexpr int kMaxScans = 500;        // a progressive file past this is a decoding bomb, not a photograph
constexpr int kMaxWarnings = 10000;   // corrupt data warns once a spot; a file that is nothing else stops

// `manager` must stay the first member: the callbacks get a pointer to it from libjpeg and cast
// that back to the whole struct.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    int warnings = 0;
    char message[JMSG_LENGTH_MAX] = {};
};

// Takes the place of libjpeg's default error exit, which ends the process. The message is
// formatted before the jump, while the decoder's error state is at hand.
[[noreturn]] void stop(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

void quietly(j_common_ptr info, int level) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    // A damaged photograph still shows what decodes; one that is damage throughout does not.
    if (level < 0 && ++errors->warnings > kMaxWarnings) {
        std::strcpy(errors->message, "corrupt throughout");
        std::longjmp(errors->jump, 1);
    }
}

void watchScans(j_common_ptr info) {
    // Called by libjpeg as it works, so a file of endless scans is stopped while it is being read
    // and not after.
    auto* d = reinterpret_cast<j_decompress_ptr>(info);
    if (d->progressive_mode && d->input_scan_number > kMaxScans) {
        auto* errors = reinterpret_cast<JpegErrors*>(info->err);
        std::strcpy(errors->message, "too many scans");
        std::longjmp(errors->jump, 1);
    }
}

// Rounds up, as libjpeg does for scaled sizes: 1001 pixels at 3/8 are 375.4, so 376.
int ceilDiv(long long a, long long b) { return int((a + b - 1) / b); }

bool fitsWithin(int w, int h, PhotoSize size) {
    // Long side is compared with long side, so the answer is the same before and after a quarter
    // turn.
    return std::max(w, h) <= size.longSide && std::min(w, h) <= size.shortSide;
}

// Eighths (1 to 8) for a JPEG: the largest within the bound, or the smallest that covers.
int jpegEighths(int w, int h, PhotoSize size) {
    if (size.rule == PhotoSize::Rule::Within) {
        // 4000 x 3000 within 1600 x 1200: 4/8 gives 2000 x 1500, too large, and 3/8 gives 1500 x
        // 1125, so 3. When even 1/8 is too large, 1 is returned and shrinkWithin does the rest.
        for (int m = 8; m > 1; --m)
            if (fitsWithin(ceilDiv(1ll * w * m, 8), ceilDiv(1ll * h * m, 8), size)) return m;
        return 1;
    }
    // 3000 pixels on the shorter side, covering 1000: 2/8 gives 750 and 3/8 gives 1125, so 3. A
    // picture that is too small at every step is decoded whole.
    for (int m = 1; m < 8; ++m)
        if (std::min(ceilDiv(1ll * w * m, 8), ceilDiv(1ll * h * m, 8)) >= size.shortSide) return m;
    return 8;
}

// The block of pixels a PNG's reduction averages into one.
int pngFactor(int w, int h, PhotoSize size) {
    if (size.rule == PhotoSize::Rule::Within) {
        // 4000 x 3000 within 1600 x 1200: blocks of 2 leave 2000 x 1500, blocks of 3 leave 1334 x
        // 1000, so 3.
        int k = 1;
        while (!fitsWithin(ceilDiv(w, k), ceilDiv(h, k), size)) ++k;
        return k;
    }
    // Rounded down so that the edge stays covered: 3000 over 1100 gives 2 and a side of 1500,
    // where 3 would leave 1000. A picture smaller than the edge gives 0, raised to 1.
    return std::max(1, std::min(w, h) / std::max(1, size.shortSide));
}

std::span<const std::uint8_t> exifSegment(jpeg_decompress_struct& d) {
    // Other kinds of data also travel in APP1 segments, so the prefix is checked as well. The span
    // points into the decoder's memory and must be read before the decoder is finished or
    // destroyed.
    for (jpeg_saved_marker_ptr m = d.marker_list; m; m = m->next)
        if (m->marker == JPEG_APP0 + 1 && m->data_length > 6 && std::memcmp(m->data, "Exif\0\0", 6) == 0)
            return {m->data, m->data_length};
    return {};
}

// libjpeg reports errors by long jump: nothing in here needs destroying, and `out` lives outside.
bool readJpeg(jpeg_decompress_struct& d, JpegErrors& errors, PhotoSize size, DecodedPhoto& out) {
    // Errors raised below come back here with a nonzero value. The partly filled surface is
    // dropped, so a failure never returns pixels; mere warnings do not come this way and keep the
    // picture.
    if (setjmp(errors.jump)) {
        out.pixels.reset();
        if (out.error.empty() && errors.manager.msg_code == JERR_NO_BACKING_STORE)
            out.error = "needs more than " + std::to_string(kMaxJpegWorkBytes >> 20) + " MiB to decode";
        else if (out.error.empty())
            out.error = std::string("does not decode (") + errors.message + ")";
        return false;
    }
    // Has to come before the header is read, or the segment is skipped. 0xFFFF is the largest
    // length a segment can state, so none is cut short.
    jpeg_save_markers(&d, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&d, TRUE);
    out.width = int(d.image_width);
    out.height = int(d.image_height);
    // Checked from the header alone, before memory for the picture is taken. The caller destroys
    // the decoder on this path too.
    if (!photoWithinBound(out.width, out.height)) {
        out.error = "is larger than " + std::to_string(kMaxPhotoLongSide) + " x " + std::to_string(kMaxPhotoShortSide);
        return false;
    }
    out.orientation = exifOrientation(exifSegment(d));
    // The scale and colour space count only if set between reading the header and starting to
    // decompress.
    d.scale_num = unsigned(jpegEighths(out.width, out.height, size));
    d.scale_denom = 8;
    d.out_color_space = JCS_EXT_BGRX;  // cairo's RGB24 on little-endian machines
    jpeg_start_decompress(&d);
    // output_width and output_height are settled by the start call above, so the surface cannot be
    // made sooner.
    out.pixels = CairoSurface::image(CAIRO_FORMAT_RGB24, int(d.output_width), int(d.output_height));
    if (!out.pixels) {
        out.error = "no memory for its pixels";
        jpeg_abort_decompress(&d);
        return false;
    }
    cairo_surface_flush(out.pixels.get());
    unsigned char* data = cairo_image_surface_get_data(out.pixels.get());
    size_t stride = size_t(cairo_image_surface_get_stride(out.pixels.get()));
    while (d.output_scanline < d.output_height) {
        JSAMPROW rows[4];
        // Near the end the spare pointers repeat the last row: with 10 rows and 8 done they are 8,
        // 9, 9, 9, and only 2 rows are asked for. libjpeg may deliver fewer than asked;
        // output_scanline keeps the true count.
        for (int i = 0; i < 4; ++i)
            rows[i] = data + std::min<size_t>(d.output_scanline + i, d.output_height - 1) * stride;
        jpeg_read_scanlines(&d, rows, std::min(4u, d.output_height - d.output_scanline));
    }
    jpeg_finish_decompress(&d);
    cairo_surface_mark_dirty(out.pixels.get());
    return true;
}

DecodedPhoto decodeJpegPhoto(std::span<const std::uint8_t> bytes, std::FILE* file, PhotoSize size) {
    DecodedPhoto out;
    out.format = ImageFormat::Jpeg;
    jpeg_decompress_struct d{};
    JpegErrors errors;
    // Fills in the default handlers, so the two replacements must follow it.
    d.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = stop;
    errors.manager.emit_message = quietly;
    jpeg_progress_mgr progress{};
    progress.progress_monitor = watchScans;
    jpeg_create_decompress(&d);
    // Set after jpeg_create_decompress, which clears the struct and makes the memory manager used
    // on the next line.
    d.progress = &progress;
    d.mem->max_memory_to_use = kMaxJpegWorkBytes;
    if (file)
        jpeg_stdio_src(&d, file);
    else
        jpeg_mem_src(&d, bytes.data(), static_cast<unsigned long>(bytes.size()));
    // Turning needs only the finished surface. The decoder is destroyed afterwards whether or not
    // reading succeeded.
    if (readJpeg(d, errors, size, out)) out.pixels = turnUpright(std::move(out.pixels), out.orientation);
    jpeg_destroy_decompress(&d);
    // Reading failures have set an error already, so no pixels and no error means that turnUpright
    // could not make its surface.
    if (!out.pixels && out.error.empty()) out.error = "no memory to turn it upright";
    return out;
}

DecodedPhoto decodePngPhoto(std::span<const std::uint8_t> head, std::FILE* file, PhotoSize size) {
    DecodedPhoto out;
    out.format = ImageFormat::Png;
    // `head` is the whole picture when there is no file, otherwise just the first bytes, enough to
    // learn the size before anything is decoded.
    auto header = readImageHeader(head);
    if (!header) {
        out.error = "does not decode";
        return out;
    }
    out.width = header->width;
    out.height = header->height;
    if (!photoWithinBound(out.width, out.height)) {
        out.error = "is larger than " + std::to_string(kMaxPhotoLongSide) + " x " + std::to_string(kMaxPhotoShortSide);
        return out;
    }
    // The head was read from this same file, so decoding goes back to its start.
    if (file) std::rewind(file);
    ReducedPng png = decodePngReduced(head, file, pngFactor(out.width, out.height, size));
    out.orientation = png.orientation;
    out.pixels = turnUpright(std::move(png.pixels), png.orientation);
    if (!out.pixels) out.error = "does not decode";
    // Averaging by whole blocks may leave it a little over a bound it was to be within.
    if (out.pixels && size.rule == PhotoSize::Rule::Within) out.pixels = shrinkWithin(std::move(out.pixels), size);
    return out;
}

bool isPng(std::span<const std::uint8_t> b) { return b.size() >= 4 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G'; }
bool isJpeg(std::span<const std::uint8_t> b) { return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF; }

struct FileClose {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

DecodedPhoto decodePhoto(std::span<const std::uint8_t> bytes, PhotoSize size) {
    DecodedPhoto out;
    if (isJpeg(bytes)) out = decodeJpegPhoto(bytes, nullptr, size);
    else if (isPng(bytes)) out = decodePngPhoto(bytes, nullptr, size);
    else out.error = "is no JPEG or PNG";
    // Eighths are coarse and stop at 1/8: 16384 x 12288 is still 2048 x 1536 there, so a smaller
    // bound needs this last step. PNGs have had theirs in decodePngPhoto.
    if (out.pixels && out.format == ImageFormat::Jpeg && size.rule == PhotoSize::Rule::Within)
        out.pixels = shrinkWithin(std::move(out.pixels), size);
    return out;
}

DecodedPhoto decodePhoto(const std::filesystem::path& path, PhotoSize size) {
    DecodedPhoto out;
    std::unique_ptr<std::FILE, FileClose> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        out.error = "cannot be read";
        return out;
    }
    std::uint8_t head[33] = {};
    // A short file gives a short span, which the format checks refuse by its length.
    size_t got = std::fread(head, 1, sizeof head, file.get());
    std::span<const std::uint8_t> start(head, got);
    // libjpeg reads from the file's current position, so the bytes taken for the check must be
    // given back.
    std::rewind(file.get());
    if (isJpeg(start)) out = decodeJpegPhoto({}, file.get(), size);
    else if (isPng(start)) out = decodePngPhoto(start, file.get(), size);
    else out.error = "is no JPEG or PNG";
    if (out.pixels && out.format == ImageFormat::Jpeg && size.rule == PhotoSize::Rule::Within)
        out.pixels = shrinkWithin(std::move(out.pixels), size);
    return out;
}

CairoSurface shrinkWithin(CairoSurface surface, PhotoSize size) {
    if (!surface || size.longSide <= 0 || size.shortSide <= 0) return surface;
    int w = cairo_image_surface_get_width(surface.get()), h = cairo_image_surface_get_height(surface.get());
    if (fitsWithin(w, h, size)) return surface;
    // The tighter side decides: 2000 x 1500 within 1000 x 1000 gives 0.5 and 1000 x 750. Sizes are
    // then rounded down to stay within the bound, but not below one pixel.
    double scale = std::min(double(size.longSide) / std::max(w, h), double(size.shortSide) / std::min(w, h));
    int outW = std::max(1, int(w * scale)), outH = std::max(1, int(h * scale));
    CairoSurface out = CairoSurface::image(cairo_image_surface_get_format(surface.get()), outW, outH);
    if (!out) return out;
    CairoContext cr = makeContext(out);
    // Uses the rounded sizes and not `scale`, so the picture fills the new surface to its edges.
    cairo_scale(cr.get(), double(outW) / w, double(outH) / h);
    cairo_set_source_surface(cr.get(), surface.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_GOOD);
    // Replaces the new surface's pixels, alpha included, instead of blending over them.
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr.get());
    cairo_surface_flush(out.get());
    return out;
}

}  // namespace zv
