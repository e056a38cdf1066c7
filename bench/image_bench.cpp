// The choice of picture decoder and screenshot encoder, measured on the demo bundle's own pictures and
// on a real screenshot: ours (plain PNGs inflated whole by libdeflate and unfiltered straight into
// cairo's layout, the rest through libpng; zlib level 1 without row filters encoding, the rows deflated
// in eight stripes side by side) beside cairo's own PNG reader and writer and beside libspng (same
// settings, one stream). Ours decodes fastest; libspng and libpng encoding one stream are level, a
// few per cent either way from run to run.
#include <benchmark/benchmark.h>
#include <spng.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "BenchApp.h"
#include "platform/graphics/ImageDecoder.h"
#include "platform/graphics/ImageEncoder.h"

using namespace zv;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The picture argument of BM_DecodePng indexes this list, so its length and the 0 to 3 registered
// at the foot must change together.
const char* const kPictures[] = {"gl_1@2x.png", "History_btn1@2x.png", "background_screen@2x.png",
                                 "background_description@2x.png"};

Bytes bundleFile(const char* name) {
    std::ifstream in(std::string(ZV_DEFAULT_BUNDLE) + "/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Borrows the bytes, which must outlive the decode. The position never passes their size, since
// readCursor checks before it advances.
struct Cursor {
    const Bytes* bytes;
    size_t at = 0;
};

// Cairo asks for an exact number of bytes and takes no short read, so a request beyond the end
// fails without moving the cursor.
cairo_status_t readCursor(void* closure, unsigned char* data, unsigned int length) {
    auto* c = static_cast<Cursor*>(closure);
    if (c->bytes->size() - c->at < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, c->bytes->data() + c->at, length);
    c->at += length;
    return CAIRO_STATUS_SUCCESS;
}

std::uint8_t premultiplied(std::uint8_t c, std::uint8_t a) {
    // Divides by 255 with rounding, using shifts alone. For c = 200 and a = 128, t is 25728, t >>
    // 8 is 100, and 25828 >> 8 gives 100, where the exact quotient is 100.39. With a = 255 the
    // colour comes back unchanged.
    unsigned t = c * a + 0x80;
    return std::uint8_t((t + (t >> 8)) >> 8);
}

// libspng decoding into the same premultiplied layout, row by row.
CairoSurface spngDecode(const Bytes& bytes) {
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_IGNORE_ADLER32);
    spng_set_png_buffer(ctx, bytes.data(), bytes.size());
    spng_ihdr ihdr{};
    spng_get_ihdr(ctx, &ihdr);
    bool alpha =
        ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA || ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA;
    // Both formats take 32 bits a pixel, so the loop below can write whole words in either case.
    CairoSurface s = CairoSurface::image(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, ihdr.width, ihdr.height);
    unsigned char* data = cairo_image_surface_get_data(s.get());
    int stride = cairo_image_surface_get_stride(s.get());
    // With no output buffer and the progressive flag this only prepares the decoder; the pixels
    // come from spng_decode_row.
    spng_decode_image(ctx, nullptr, 0, alpha ? SPNG_FMT_RGBA8 : SPNG_FMT_RGB8,
                      SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE);
    std::vector<std::uint8_t> row(size_t(ihdr.width) * (alpha ? 4 : 3));
    spng_row_info info{};
    while (spng_get_row_info(ctx, &info) == 0) {
        int status = spng_decode_row(ctx, row.data(), row.size());
        auto* out = reinterpret_cast<std::uint32_t*>(data + size_t(info.row_num) * stride);
        for (unsigned x = 0; x < ihdr.width; ++x) {
            if (alpha) {
                std::uint8_t a = row[4 * x + 3];
                // Cairo's ARGB32 is one native-endian word with alpha on top, while the row holds
                // bytes in R, G, B, A order.
                out[x] = std::uint32_t(a) << 24 | premultiplied(row[4 * x], a) << 16 |
                         premultiplied(row[4 * x + 1], a) << 8 | premultiplied(row[4 * x + 2], a);
            } else {
                out[x] = 0xFF000000u | row[3 * x] << 16 | row[3 * x + 1] << 8 | row[3 * x + 2];
            }
        }
        // The last row arrives with SPNG_EOI, which is not zero, so the status is tested only
        // after the pixels are stored; breaking earlier would lose the bottom row.
        if (status != 0) break;
    }
    cairo_surface_mark_dirty(s.get());
    spng_ctx_free(ctx);
    return s;
}

// libspng with the settings the platform's encoder uses (zlib level 1, no row filter), for an opaque
// surface.
Bytes spngEncode(cairo_surface_t* s) {
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
    spng_set_option(ctx, SPNG_IMG_COMPRESSION_LEVEL, 1);
    spng_set_option(ctx, SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_NONE);
    spng_ihdr ihdr{};
    ihdr.width = w, ihdr.height = h, ihdr.bit_depth = 8, ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
    spng_set_ihdr(ctx, &ihdr);
    // Starts the encoder without pixels. SPNG_FMT_PNG means rows come in the header's own layout,
    // here three bytes a pixel, and the finalize flag closes the PNG after the last row.
    spng_encode_image(ctx, nullptr, 0, SPNG_FMT_PNG, SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE);
    std::vector<std::uint8_t> row(size_t(w) * 3);
    for (int y = 0; y < h; ++y) {
        auto* px = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s) +
                                                          size_t(y) * cairo_image_surface_get_stride(s));
        // Storing into a byte keeps the low eight bits of each shift: 0xFF204060 becomes 0x20,
        // 0x40, 0x60. Dropping alpha is right only for opaque pixels, whose premultiplied colours
        // equal the plain ones.
        for (int x = 0; x < w; ++x) row[3 * x] = px[x] >> 16, row[3 * x + 1] = px[x] >> 8, row[3 * x + 2] = px[x];
        spng_encode_row(ctx, row.data(), row.size());
    }
    size_t size = 0;
    int error = 0;
    void* buffer = spng_get_png_buffer(ctx, &size, &error);
    Bytes out(static_cast<std::uint8_t*>(buffer), static_cast<std::uint8_t*>(buffer) + size);
    // spng_get_png_buffer passed ownership to the caller, so freeing the context would not release
    // this.
    std::free(buffer);
    spng_ctx_free(ctx);
    return out;
}

// Passed as the first argument of both benchmarks, where the last branch takes whatever is not
// kOurs or kCairo.
enum Decoder { kOurs, kCairo, kSpng };

void BM_DecodePng(benchmark::State& state) {
    Bytes bytes = bundleFile(kPictures[state.range(1)]);
    for (auto _ : state) {
        // A new cursor for each pass, as the last one stands where its decode stopped reading.
        Cursor cursor{&bytes};
        CairoSurface s = state.range(0) == kOurs ? decodePng(bytes)
                         : state.range(0) == kCairo
                             ? CairoSurface::adopt(cairo_image_surface_create_from_png_stream(readCursor, &cursor))
                             : spngDecode(bytes);
        benchmark::DoNotOptimize(s.get());
    }
    state.SetLabel(std::string(state.range(0) == kOurs    ? "ours(libdeflate) "
                               : state.range(0) == kCairo ? "cairo "
                                                          : "libspng ") +
                   kPictures[state.range(1)]);
}

// The History panel's screenshot at scale 2, as the headless host writes it.
CairoSurface historyShot() {
    zvbench::BenchApp screen(2);
    screen.tap(zvbench::BenchApp::kAgree);
    screen.wait(2);
    screen.tap(zvbench::BenchApp::kHistory);
    screen.wait(1);
    cairo_surface_t* fb = screen.app->compositor().framebuffer();
    // The app behind the framebuffer is destroyed on return, so the pixels are copied into a
    // surface that outlives it.
    CairoSurface copy =
        CairoSurface::image(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(fb), cairo_image_surface_get_height(fb));
    CairoContext cr = makeContext(copy);
    cairo_set_source_surface(cr.get(), fb, 0, 0);
    cairo_paint(cr.get());
    return copy;
}

// Cairo may call this many times for one PNG; the pieces arrive in order, and the vector's growth
// counts in cairo's time.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<Bytes*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

void BM_EncodeScreenshot(benchmark::State& state) {
    CairoSurface shot = historyShot();
    size_t size = 0;
    for (auto _ : state) {
        // Empty for each pass, since appendBytes adds to whatever is there.
        Bytes out;
        if (state.range(0) == kOurs)
            out = encodePng(shot.get());
        else if (state.range(0) == kCairo)
            cairo_surface_write_to_png_stream(shot.get(), appendBytes, &out);
        else
            out = spngEncode(shot.get());
        size = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = double(size);
    state.SetLabel(state.range(0) == kOurs    ? "ours (zlib level 1, no filter, 8 stripes)"
                   : state.range(0) == kCairo ? "cairo (libpng defaults)"
                                              : "libspng (level 1, no filter)");
}

}  // namespace

// Three decoders times four pictures give twelve runs.
BENCHMARK(BM_DecodePng)
    ->ArgNames({"decoder", "picture"})
    ->ArgsProduct({{kOurs, kCairo, kSpng}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodeScreenshot)->ArgName("encoder")->Arg(kOurs)->Arg(kCairo)->Arg(kSpng)->Unit(benchmark::kMillisecond);
