/*
 * Checks decoding and encoding against pictures made on the spot, so no sample files are needed.
 * Helpers build real PNGs through libpng, a PNG that is only a header, and a small JPEG that
 * claims a huge size; cairo's PNG reader supplies the reference pixels and largestDifference
 * compares them within a tolerance. The later tests write pictures to a temporary folder and go
 * through Image and PictureBundle, where the order of reading the header, decoding, rewriting the
 * file and destroying the bundle is what is being tested.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <turbojpeg.h>

#include <cstring>
#include <fstream>
#include <thread>

#include "TestPlatform.h"
#include "platform/core/Bundle.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageDecodeQueue.h"
#include "platform/graphics/ImageDecoder.h"
#include "platform/graphics/ImageEncoder.h"

using namespace zv;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The checksum PNG requires after each chunk; a reader that verifies it would otherwise reject the
// header before looking at the size.
std::uint32_t crc32Of(const Bytes& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::uint8_t b : bytes) {
        crc ^= b;
        // 0u - (crc & 1) is all ones when the low bit is set and zero otherwise, so the constant
        // is mixed in without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// Most significant byte first, as PNG stores integers: 20000 is 0x4E20 and goes out as 00 00 4E
// 20.
void put32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}

// A PNG signature and IHDR chunk claiming a size, and nothing after: no pixel data at all.
Bytes headerOnlyPng(std::uint32_t width, std::uint32_t height) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The length counts only the chunk's data: 4 for the width, 4 for the height and 5 single
    // bytes. The type is left out of it.
    put32(out, 13);
    // Built apart from the output because the checksum covers the type and the data but not the
    // length before them.
    Bytes chunk = {'I', 'H', 'D', 'R'};
    put32(chunk, width);
    put32(chunk, height);
    chunk.insert(chunk.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, not interlaced
    out.insert(out.end(), chunk.begin(), chunk.end());
    put32(out, crc32Of(chunk));
    return out;
}

// A real 16 x 16 JPEG whose frame header is rewritten to claim `width` x `height`: about a thousand
// bytes that a decoder without a limit would allocate the whole claimed picture for.
Bytes jpegClaiming(int width, int height) {
    CairoSurface small = CairoSurface::image(CAIRO_FORMAT_RGB24, 16, 16);
    auto bytes = encodeJpeg(small.get(), 0.5);
    for (size_t i = 0; i + 9 < bytes.size(); ++i) {
        // Looks for a baseline or progressive frame header. After the two marker bytes come two of
        // length and one of precision, so the height is at offsets 5 and 6 and the width at 7 and
        // 8. The loop bound keeps all of these within the buffer.
        if (bytes[i] == 0xFF && (bytes[i + 1] == 0xC0 || bytes[i + 1] == 0xC2)) {
            bytes[i + 5] = std::uint8_t(height >> 8), bytes[i + 6] = std::uint8_t(height);
            bytes[i + 7] = std::uint8_t(width >> 8), bytes[i + 8] = std::uint8_t(width);
            break;
        }
    }
    return bytes;
}

void writeBytes(const std::filesystem::path& path, const Bytes& bytes) {
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the function returns.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// A PNG of the given libpng colour type and depth, written row by row from `pixel(x, y)` (RGBA 0..255).
template <class Pixel>
Bytes pngOf(int w, int h, int colorType, int depth, bool interlaced, Pixel pixel, bool withTrns = false) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng takes plain function pointers, so the lambda can capture nothing; the output vector
    // reaches it as the I/O pointer instead.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, size_t n) {
            auto* v = static_cast<Bytes*>(png_get_io_ptr(p));
            v->insert(v->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, w, h, depth, colorType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    // One alpha per palette entry: red and white opaque, green about half, blue wholly clear. Used
    // only when withTrns is set.
    png_byte trans[4] = {255, 128, 0, 255};
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_PLTE(png, info, palette, 4);
        if (withTrns) png_set_tRNS(png, info, trans, 4, nullptr);
    }
    png_write_info(png, info);
    // Must agree with the row layout libpng expects for the colour type, or it would read past the
    // end of a row. Grey and palette pixels have one channel.
    int channels = colorType == PNG_COLOR_TYPE_RGB_ALPHA    ? 4
                   : colorType == PNG_COLOR_TYPE_RGB        ? 3
                   : colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                            : 1;
    int bytesPer = depth == 16 ? 2 : 1;
    std::vector<std::vector<png_byte>> rows(h, std::vector<png_byte>(size_t(w) * channels * bytesPer));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto [r, g, b, a] = pixel(x, y);
            int values[4] = {r, g, b, a};
            // In grey pictures the red value serves as the grey level, and the alpha moves up to
            // the second channel, where grey with alpha keeps it.
            if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) values[1] = a;
            // Palette pictures ignore the colours from pixel() and run through indices 0 to 3
            // along the diagonals, so all four entries occur.
            if (colorType == PNG_COLOR_TYPE_PALETTE) values[0] = (x + y) % 4;
            for (int c = 0; c < channels; ++c) {
                png_byte* at = &rows[y][(size_t(x) * channels + c) * bytesPer];
                // Repeating the byte multiplies it by 257, so 255 becomes 65535 and full opacity
                // stays full; the high byte is still the original value.
                if (bytesPer == 2)
                    at[0] = png_byte(values[c]), at[1] = png_byte(values[c]);
                else
                    at[0] = png_byte(values[c]);
            }
        }
    std::vector<png_bytep> pointers;
    for (auto& row : rows) pointers.push_back(row.data());
    // Given all rows at once, libpng makes the passes of an interlaced picture itself, so both
    // kinds share this call.
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

struct ReadCursor {
    const Bytes* bytes;
    size_t at = 0;
};

// What cairo's own PNG reader makes of the bytes: the reference for premultiplied pixels.
CairoSurface cairoDecode(const Bytes& bytes) {
    ReadCursor cursor{&bytes};
    return CairoSurface::adopt(cairo_image_surface_create_from_png_stream(
        [](void* closure, unsigned char* data, unsigned int length) {
            auto* c = static_cast<ReadCursor*>(closure);
            // at never exceeds the size, so the subtraction cannot wrap. A request for more than
            // is left fails as a whole and copies nothing.
            if (c->bytes->size() - c->at < length) return CAIRO_STATUS_READ_ERROR;
            std::memcpy(data, c->bytes->data() + c->at, length);
            c->at += length;
            return CAIRO_STATUS_SUCCESS;
        },
        &cursor));
}

// The largest difference of any channel between two surfaces of the same size; the alpha byte counts
// only where both are ARGB32.
int largestDifference(cairo_surface_t* a, cairo_surface_t* b) {
    // The pixels are read directly from memory below, so cairo must first finish any pending
    // drawing.
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    // The top byte of an RGB24 pixel is undefined, so comparing it would report differences that
    // mean nothing.
    bool alpha = cairo_image_surface_get_format(a) == CAIRO_FORMAT_ARGB32 &&
                 cairo_image_surface_get_format(b) == CAIRO_FORMAT_ARGB32;
    int worst = 0;
    for (int y = 0; y < cairo_image_surface_get_height(a); ++y)
        for (int x = 0; x < cairo_image_surface_get_width(a); ++x) {
            std::uint32_t p = zvtest::pixelAt(a, x, y), q = zvtest::pixelAt(b, x, y);
            for (int shift = 0; shift < (alpha ? 32 : 24); shift += 8)
                worst = std::max(worst, std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)));
        }
    return worst;
}

}  // namespace

TEST(ImageDecoder, DecodesEveryPngKindAsCairoWouldWithTheOpaqueOnesInRgb24) {
    using Rgba = std::tuple<int, int, int, int>;
    auto gradient = [](int x, int y) { return Rgba{x * 16, y * 16, 200, 255}; };
    // The alpha is 0 at the first pixel and varies across the picture, so a decoder cannot take it
    // for opaque.
    auto translucent = [](int x, int y) { return Rgba{x * 16, 100, y * 16, (x * 37 + y * 11) % 256}; };
    struct Case {
        const char* what;
        Bytes bytes;
        // The expected format follows the pixels and not only the file's colour type: RGBA with
        // every alpha at 255 must come out as RGB24, while a palette with transparent entries
        // needs ARGB32.
        cairo_format_t format;
    } cases[] = {
        {"RGB", pngOf(16, 16, PNG_COLOR_TYPE_RGB, 8, false, gradient), CAIRO_FORMAT_RGB24},
        {"RGBA, all opaque", pngOf(16, 16, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, gradient), CAIRO_FORMAT_RGB24},
        {"RGBA, partly clear", pngOf(16, 16, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, translucent), CAIRO_FORMAT_ARGB32},
        {"RGBA, 16 bits", pngOf(16, 16, PNG_COLOR_TYPE_RGB_ALPHA, 16, false, translucent), CAIRO_FORMAT_ARGB32},
        {"grey", pngOf(16, 16, PNG_COLOR_TYPE_GRAY, 8, false, gradient), CAIRO_FORMAT_RGB24},
        {"grey and alpha", pngOf(16, 16, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, translucent), CAIRO_FORMAT_ARGB32},
        {"palette", pngOf(16, 16, PNG_COLOR_TYPE_PALETTE, 8, false, gradient), CAIRO_FORMAT_RGB24},
        {"palette with tRNS", pngOf(16, 16, PNG_COLOR_TYPE_PALETTE, 8, false, gradient, true), CAIRO_FORMAT_ARGB32},
        {"interlaced", pngOf(16, 16, PNG_COLOR_TYPE_RGB_ALPHA, 8, true, translucent), CAIRO_FORMAT_ARGB32},
    };
    for (const auto& c : cases) {
        CairoSurface ours = decodeImage(c.bytes), reference = cairoDecode(c.bytes);
        ASSERT_TRUE(ours) << c.what;
        EXPECT_EQ(cairo_image_surface_get_format(ours.get()), c.format) << c.what;
        // Premultiplying rounds the same way to within one step.
        EXPECT_LE(largestDifference(ours.get(), reference.get()), 1) << c.what;
    }
}

TEST(ImageDecoder, RefusesPicturesOverTheLimitFromTheirHeaderAlone) {
    struct Case {
        const char* what;
        Bytes bytes;
        int width, height;
    } cases[] = {
        {"PNG header of 20000 x 20000", headerOnlyPng(20000, 20000), 20000, 20000},
        {"PNG header wider than cairo allows", headerOnlyPng(40000, 10), 40000, 10},
        {"JPEG of 1 KB claiming 16384 x 16384", jpegClaiming(16384, 16384), 16384, 16384},
    };
    for (const auto& c : cases) {
        // Reading the header must still succeed and report the claimed size; only the limit check
        // and the decode refuse. The 40000 x 10 case has just 400,000 pixels, so it is its width
        // that rules it out.
        auto header = readImageHeader(c.bytes);
        ASSERT_TRUE(header) << c.what;
        EXPECT_EQ(header->width, c.width) << c.what;
        EXPECT_EQ(header->height, c.height) << c.what;
        EXPECT_FALSE(header->withinLimit()) << c.what;
        EXPECT_FALSE(decodeImage(c.bytes)) << c.what;
    }
    EXPECT_LT(jpegClaiming(16384, 16384).size(), 2000u);
    // 8192 x 4096 is 33,554,432 pixels, the number the log message in the next test gives as the
    // limit.
    EXPECT_TRUE((ImageHeader{ImageFormat::Png, 8192, 4096}.withinLimit()));   // exactly the limit
    EXPECT_FALSE((ImageHeader{ImageFormat::Png, 8192, 4097}.withinLimit()));  // one row more
    EXPECT_FALSE((ImageHeader{ImageFormat::Png, 32768, 1}.withinLimit()));    // one pixel too wide
}

TEST(ImageDecoder, AGiantPictureInTheBundleIsMissingWithOneLogLine) {
    zvtest::TestPlatform platform;
    writeBytes(platform.bundle.path / "huge.png", headerOnlyPng(20000, 20000));
    writeBytes(platform.bundle.path / "huge.jpg", jpegClaiming(16384, 16384));
    PictureBundle& bundle = platform.app->bundle();
    // Three look-ups of each name must leave one line apiece in the log, so the refusal has to be
    // remembered and not reported afresh.
    for (int lookUp = 0; lookUp < 3; ++lookUp) {
        EXPECT_EQ(bundle.imageNamed("huge.png"), nullptr);
        EXPECT_EQ(bundle.imageNamed("huge.jpg"), nullptr);
    }
    EXPECT_EQ(platform.takeLog(),
              "0.000 log image huge.png is 20000 x 20000 pixels, over the decode limit of 33554432 pixels; treated as "
              "missing\n"
              "0.000 log image huge.jpg is 16384 x 16384 pixels, over the decode limit of 33554432 pixels; treated as "
              "missing\n");
}

TEST(ImageDecoder, ScreenshotsRoundTripThroughTheFastEncoder) {
    // An opaque frame is written as RGB, a translucent one as straight RGBA.
    CairoSurface opaque = decodeImage(pngOf(37, 23, PNG_COLOR_TYPE_RGB, 8, false, [](int x, int y) {
        // Across 37 x 23 pixels the largest values are 36 * 6 = 216 and 22 * 11 = 242, so each
        // channel fits in a byte without wrapping.
        return std::tuple<int, int, int, int>{x * 6, y * 11, 77, 255};
    }));
    CairoSurface translucent = decodeImage(pngOf(37, 23, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, [](int x, int y) {
        return std::tuple<int, int, int, int>{x * 6, y * 11, 77, (x * 7) % 256};
    }));
    for (cairo_surface_t* s : {opaque.get(), translucent.get()}) {
        auto bytes = encodePng(s);
        ASSERT_FALSE(bytes.empty());
        // Byte 25 is the colour type in the IHDR chunk: 8 bytes of signature, 4 of length, 4 of
        // type, 8 of width and height, then the bit depth at 24.
        EXPECT_EQ(bytes[25], s == opaque.get() ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA);
        CairoSurface back = cairoDecode(bytes);
        // Unpremultiplying and premultiplying again loses at most a step or two where alpha is small.
        EXPECT_LE(largestDifference(s, back.get()), s == opaque.get() ? 0 : 2);
    }
}

TEST(Image, ReadsItsSizeFromTheHeaderAndDecodesOnlyWhenDrawnAndOnce) {
    zvtest::TempFolder folder;
    folder.writePng("frame.png", 74, 50, 1, 0, 0);
    auto image = Image::fromFile(folder.path / "frame.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (Size{74, 50}));
    // Asked before anything calls surface(), which would start the decode; having the size must
    // not have needed the pixels.
    EXPECT_FALSE(image->isDecoded());

    // Many threads ask at once; one decodes and the rest wait for it.
    std::vector<cairo_surface_t*> seen(8);
    std::vector<std::thread> threads;
    // i is captured by value because the loop goes on changing it. Each thread writes only its own
    // element and the vector is not resized, so no lock is needed; the joins make the results
    // visible here.
    for (size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&, i] { seen[i] = image->surface(); });
    for (auto& t : threads) t.join();
    ASSERT_TRUE(seen[0]);
    for (cairo_surface_t* s : seen) EXPECT_EQ(s, seen[0]);

    // Decoded once: a later change of the file is not read again.
    folder.writePng("frame.png", 74, 50, 0, 1, 0);
    // The file is green by now; the same pointer and a red pixel show that the first decode was
    // kept.
    EXPECT_EQ(image->surface(), seen[0]);
    EXPECT_EQ(zvtest::pixelAt(image->surface(), 10, 10), 0xFFFF0000u);
}

TEST(Image, AFileThatChangedSizeSinceItsHeaderWasReadDrawsNothing) {
    zvtest::TempFolder folder;
    folder.writePng("frame.png", 74, 50, 1, 0, 0);
    auto image = Image::fromFile(folder.path / "frame.png");
    ASSERT_TRUE(image);
    folder.writePng("frame.png", 300, 300, 1, 0, 0);
    // The size was promised from the old header and may already have been used for layout, so a
    // picture that no longer fits it yields no surface, and the size stays as it was.
    EXPECT_EQ(image->surface(), nullptr);
    EXPECT_EQ(image->size(), (Size{74, 50}));
}

TEST(Bundle, PrefetchedPicturesAreDecodedOffTheLoopBeforeTheyAreDrawn) {
    zvtest::TempFolder folder;
    folder.writePng("background.png", 320, 480, 0, 0, 1);
    folder.writePng("button.png", 74, 50, 1, 0, 0);
    PictureBundle bundle(folder.path, 1);
    // A name without a file must neither stop the others nor show up among the decoded names.
    bundle.prefetchImages({"background.png", "button.png", "missing.png"});
    // Without this wait the checks below would race with the decodes.
    bundle.imageDecodeQueue().waitUntilIdle();
    EXPECT_EQ(bundle.decodedImageNames(), (std::vector<std::string>{"background.png", "button.png"}));
    auto background = bundle.imageNamed("background.png");
    EXPECT_TRUE(background->isDecoded());
    EXPECT_EQ(cairo_image_surface_get_format(background->surface()), CAIRO_FORMAT_RGB24);
}

// Quitting does not wait for the decodes under way: the pictures a bundle handed out stay whole
// whether their decode was done, under way or not begun when it went.
TEST(Bundle, PicturesHandedOutStayWholeWhenTheBundleGoesWhileTheyAreDecodedAhead) {
    zvtest::TempFolder folder;
    std::vector<std::string> names;
    for (int k = 0; k < 12; ++k) {
        names.push_back("picture" + std::to_string(k) + ".png");
        // Even numbers are pure green and odd ones yellow, so the check at the end also notices a
        // picture that got its neighbour's pixels.
        folder.writePng(names.back(), 900, 700, k % 2, 1, 0);
    }
    // Declared outside the inner block so that the pictures outlive the bundle. The folder
    // outlives both, so a decode not yet begun can still read its file.
    std::vector<std::shared_ptr<Image>> kept;
    {
        PictureBundle bundle(folder.path, 1);
        for (const auto& name : names) {
            kept.push_back(bundle.imageNamed(name));
            kept.back()->decodeAhead();
        }
    }
    // By now the bundle is gone; surface() has to deliver the picture whatever state its decode
    // was left in.
    for (size_t k = 0; k < kept.size(); ++k) {
        ASSERT_TRUE(kept[k]->surface()) << names[k];
        EXPECT_EQ(zvtest::pixelAt(kept[k]->surface(), 450, 350), k % 2 ? 0xFFFFFF00u : 0xFF00FF00u) << names[k];
    }
}

// A picture's size is read from as little of its file as holds it, however far into the file a
// JPEG's frame header lies behind its metadata.
TEST(Image, FindsAJpegsSizeBehindMetadataOfAnyLength) {
    CairoSurface still = CairoSurface::image(CAIRO_FORMAT_RGB24, 37, 21);
    Bytes jpeg = encodeJpeg(still.get(), 0.5);
    ASSERT_GT(jpeg.size(), 2u);
    // The lengths cover no segment at all, one segment, and several: 70,000 needs two and 200,000
    // needs four.
    for (size_t padding : {size_t(0), size_t(3000), size_t(5000), size_t(70000), size_t(200000)}) {
        // Application segments of at most 65,533 bytes each, right after the start of image.
        Bytes file(jpeg.begin(), jpeg.begin() + 2);
        for (size_t left = padding; left > 0;) {
            // A segment's 16-bit length includes its own two bytes, which leaves 65535 - 2 for the
            // data.
            size_t n = std::min<size_t>(left, 65533);
            // The length is written high byte first: for n = 3000 it is 3002, or 0x0BBA, so 0B BA.
            file.insert(file.end(), {0xFF, 0xEF, std::uint8_t((n + 2) >> 8), std::uint8_t((n + 2) & 0xFF)});
            // The filler contains no 0xFF, so even a plain search for markers finds none inside
            // it.
            file.insert(file.end(), n, 0x20);
            left -= n;
        }
        file.insert(file.end(), jpeg.begin() + 2, jpeg.end());
        zvtest::TempFolder folder;
        std::ofstream(folder.path / "still.jpg", std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
        auto image = Image::fromFile(folder.path / "still.jpg");
        ASSERT_TRUE(image) << padding << " bytes of metadata";
        EXPECT_EQ(image->size(), (Size{37, 21})) << padding << " bytes of metadata";
    }
}
