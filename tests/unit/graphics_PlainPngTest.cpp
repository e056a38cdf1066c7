// The plain PNGs' own reader against libpng's: the same pixels for every file it takes, and every
// other file left to libpng.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <functional>

#include "platform/graphics/ImageDecoder.h"
#include "platform/graphics/PlainPng.h"

using namespace zv;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The most significant byte goes first, as PNG stores its integers: 7 becomes 00 00 00 07.
void put32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}

// The length counts the data alone, while the checksum covers the type and the data but not the
// length, so those two are joined in `typed` before the CRC is taken.
void putChunk(Bytes& out, const char* type, const Bytes& data) {
    put32(out, std::uint32_t(data.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    put32(out, std::uint32_t(crc32(0, typed.data(), uInt(typed.size()))));
}

// A byte of some picture with transparent, translucent and opaque pixels, and runs that each filter
// predicts differently.
std::uint8_t sample(int x, int y, int c, int channels) {
    // Alpha is 255 in columns 0, 3, 6 and so on and varies elsewhere, such as 53 at x = 1, y = 0.
    // A picture one pixel wide is therefore opaque although it has an alpha channel.
    if (c == 3 && channels == 4) return std::uint8_t(x % 3 == 0 ? 255 : (x * 53 + y * 17) % 256);
    return std::uint8_t((x * 29 + y * 71 + c * 113 + (x * y) % 7 * 40) % 256);
}

// The rows of a w x h picture, each behind its filter byte, filtered with `filter` (0 to 4; 5 takes
// each row's filter from its number), as a PNG encoder would.
Bytes filteredRows(int w, int h, int channels, int filter) {
    size_t n = size_t(w) * channels;
    // `prior` starts as zeros because the row above the first counts as zero. `row` keeps the
    // unfiltered bytes, which the predictions are made from.
    Bytes out, prior(n, 0), row(n);
    for (int y = 0; y < h; ++y) {
        for (size_t i = 0; i < n; ++i) row[i] = sample(int(i / channels), y, int(i % channels), channels);
        int type = filter == 5 ? y % 5 : filter;
        out.push_back(std::uint8_t(type));
        for (size_t i = 0; i < n; ++i) {
            // The neighbours are the same channel of the pixel to the left (a), above (b) and
            // above left (c), so the step back is `channels` bytes, not one. Off the left edge a
            // and c are zero.
            int a = i >= size_t(channels) ? row[i - channels] : 0, b = prior[i];
            int c = i >= size_t(channels) ? prior[i - channels] : 0;
            // Filter 4 takes the neighbour closest to a + b - c, with ties going to a, then b. For
            // a = 10, b = 20, c = 15 the estimate is 15, the distances are 5, 5 and 0, and c is
            // taken.
            int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
            int predicted = type == 1 ? a : type == 2 ? b : type == 3 ? (a + b) / 2
                          : type == 4 ? (pa <= pb && pa <= pc ? a : pb <= pc ? b : c) : 0;
            // The difference wraps modulo 256: 5 predicted as 10 is stored as 251, and adding 10
            // gives 5 again.
            out.push_back(std::uint8_t(row[i] - predicted));
        }
        prior = row;
    }
    return out;
}

Bytes zlibStream(const Bytes& data, int windowBits = 15) {
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // `deflateBound` allows for the worst case, so one `deflate` call with Z_FINISH can write the
    // whole stream; the spare room is cut off below.
    Bytes out(deflateBound(&z, uLong(data.size())));
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = uInt(data.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// The header fields are written as they stand, without a check against `stream`, so a test can
// claim a depth or colour that the rows do not have.
struct Made {
    int width = 7, height = 6, colour = 6;  // 2: RGB, 6: RGBA
    int depth = 8, interlace = 0;
    Bytes stream;                            // the image data's zlib stream
    size_t chunkBytes = 1 << 20;             // split into IDAT chunks of this many bytes
    std::function<void(Bytes&)> before;      // chunks between the header and the image data
};

Bytes pngOf(const Made& m) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    put32(header, std::uint32_t(m.width));
    put32(header, std::uint32_t(m.height));
    header.insert(header.end(), {std::uint8_t(m.depth), std::uint8_t(m.colour), 0, 0, std::uint8_t(m.interlace)});
    putChunk(out, "IHDR", header);
    if (m.before) m.before(out);
    // A 20-byte stream with `chunkBytes` of 7 gives chunks of 7, 7 and 6 bytes; an empty stream
    // gives no IDAT chunk at all.
    for (size_t at = 0; at < m.stream.size(); at += m.chunkBytes)
        putChunk(out, "IDAT", Bytes(m.stream.begin() + at, m.stream.begin() + std::min(m.stream.size(), at + m.chunkBytes)));
    putChunk(out, "IEND", {});
    return out;
}

Made plain(int width, int height, int colour, int filter) {
    Made m;
    m.width = width, m.height = height, m.colour = colour;
    m.stream = zlibStream(filteredRows(width, height, colour == 6 ? 4 : 3, filter));
    return m;
}

ImageHeader headerOf(const Made& m) { return {ImageFormat::Png, m.width, m.height}; }

struct Read {
    bool ok = false, transparent = false;
    Bytes pixels;
};

// The reader gets as much room as plainPngBufferSize asks for. Cutting the buffer to stride x
// height afterwards leaves the picture's rows in the layout pixelsOf returns, so the two compare
// byte for byte.
Read readPlain(const Bytes& png, const ImageHeader& header) {
    Read r;
    int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, header.width);
    r.pixels.assign(plainPngBufferSize(header, stride), 0);
    r.ok = readPlainPng(png, header, r.pixels.data(), stride, r.transparent);
    r.pixels.resize(size_t(stride) * header.height);
    return r;
}

// libpng's reading of the whole picture, through the row reader that never takes the plain path.
CairoSurface libpngRead(const Bytes& png) { return decodePngReduced(png, nullptr, 1).pixels; }

Bytes pixelsOf(cairo_surface_t* s) {
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    return Bytes(data, data + size_t(cairo_image_surface_get_stride(s)) * cairo_image_surface_get_height(s));
}

}  // namespace

TEST(PlainPng, ReadsEveryFilterAndWidthAsLibpngDoes) {
    for (int colour : {2, 6})
        for (int filter = 0; filter <= 5; ++filter)
            for (int width : {1, 2, 5, 64}) {
                // Eleven rows let filter 5 use each of the five filters at least twice.
                Made m = plain(width, 11, colour, filter);
                m.chunkBytes = filter == 5 ? 7 : 1 << 20;  // image data over many chunks too
                Bytes png = pngOf(m);
                std::string what = "colour " + std::to_string(colour) + " filter " + std::to_string(filter) +
                                   " width " + std::to_string(width);
                Read ours = readPlain(png, headerOf(m));
                CairoSurface reference = libpngRead(png);
                ASSERT_TRUE(ours.ok) << what;
                ASSERT_TRUE(reference) << what;
                EXPECT_EQ(ours.pixels, pixelsOf(reference.get())) << what;
                EXPECT_EQ(ours.transparent, cairo_image_surface_get_format(reference.get()) == CAIRO_FORMAT_ARGB32)
                    << what;
                // And decodePng, which takes this path, gives the same surface.
                CairoSurface decoded = decodePng(png);
                ASSERT_TRUE(decoded) << what;
                EXPECT_EQ(pixelsOf(decoded.get()), pixelsOf(reference.get())) << what;
                EXPECT_EQ(cairo_image_surface_get_format(decoded.get()), cairo_image_surface_get_format(reference.get()))
                    << what;
            }
}

// Whatever is not plain or not sound is left to libpng, so that decoding gives what libpng gives,
// a picture or nothing.
TEST(PlainPng, LeavesOtherKindsAndUnsoundFilesToLibpng) {
    auto withStream = [](Bytes stream) {
        Made m = plain(7, 6, 6, 4);
        m.stream = std::move(stream);
        return m;
    };
    Bytes rows = filteredRows(7, 6, 4, 4);
    Bytes badAdler = zlibStream(rows);
    // The stream ends with its Adler-32 checksum, so this spoils the check and leaves the
    // compressed rows intact.
    badAdler.back() ^= 1;
    Bytes badFilter = rows;
    // Byte 0 is the first row's filter byte, and PNG defines filters 0 to 4.
    badFilter[0] = 5;
    Bytes longer = rows;
    // A row here is 1 + 7 x 4 = 29 bytes, so this adds exactly one row to the six the header
    // announces.
    longer.insert(longer.end(), rows.begin(), rows.begin() + 29);
    Bytes cut = zlibStream(rows);
    // Nine bytes are the 4 of the checksum and 5 of the compressed data before it.
    cut.resize(cut.size() - 9);
    struct Case {
        const char* what;
        Made made;
        std::function<void(Bytes&)> damage;
    } cases[] = {
        {"16 bits a channel", [] { Made m = plain(7, 6, 6, 0); m.depth = 16; return m; }(), nullptr},
        {"interlaced", [] { Made m = plain(7, 6, 6, 0); m.interlace = 1; return m; }(), nullptr},
        {"grey", [] { Made m = plain(7, 6, 6, 0); m.colour = 0; return m; }(), nullptr},
        {"a chunk before the image data",
         [] {
             Made m = plain(7, 6, 2, 1);
             m.before = [](Bytes& out) { putChunk(out, "gAMA", {0, 0, 0xB1, 0x8F}); };
             return m;
         }(),
         nullptr},
        {"an image data checksum that does not match", plain(7, 6, 6, 4), [](Bytes& png) { png[png.size() - 13] ^= 1; }},
        {"a stream checksum that does not match", withStream(badAdler), nullptr},
        {"an unknown filter", withStream(zlibStream(badFilter)), nullptr},
        {"more image data than rows", withStream(zlibStream(longer)), nullptr},
        {"a stream cut short", withStream(cut), nullptr},
        {"a zlib window under 32 KiB", withStream(zlibStream(rows, 9)), nullptr},
        {"no image data", withStream({}), nullptr},
    };
    for (const auto& c : cases) {
        Bytes png = pngOf(c.made);
        // Damage is done to the finished file, so no checksum is computed over it afterwards. The
        // closing IEND chunk takes 12 bytes (length, type and CRC), which puts the last byte of
        // the image data's CRC at size - 13.
        if (c.damage) c.damage(png);
        EXPECT_FALSE(readPlain(png, headerOf(c.made)).ok) << c.what;
        CairoSurface decoded = decodePng(png), reference = libpngRead(png);
        ASSERT_EQ(bool(decoded), bool(reference)) << c.what;
        if (reference) EXPECT_EQ(pixelsOf(decoded.get()), pixelsOf(reference.get())) << c.what;
    }
}
