/*
 * Checks how picture bytes, files and camera stills become images of a bounded size. Most input is
 * made in memory: a real PNG, the same PNG with another size written into its header, and JPEGs
 * that claim a given size. decodePicture works on bytes, loadPictureFile adds the limits on the
 * file itself, and deliveredPicture takes a surface that is already drawn. Refusals show as an
 * empty result.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <fstream>

#include "PhotoFixtures.h"
#include "TestPlatform.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageDecoder.h"
#include "platform/graphics/ImageEncoder.h"
#include "platform/media/PictureFile.h"

using namespace zv;

namespace {

std::vector<std::uint8_t> pngBytes(int width, int height) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    std::vector<std::uint8_t> out = zvtest::pngBytes(s);
    cairo_surface_destroy(s);
    return out;
}

// A PNG whose header claims another size (the chunk's checksum is not checked before the size).
std::vector<std::uint8_t> claiming(std::vector<std::uint8_t> png, std::uint32_t width, std::uint32_t height) {
    // In a PNG the width stands at byte 16 and the height at byte 20, four bytes each with the
    // highest first. 60000 is 0xEA60 and is written as 00 00 EA 60. The input must hold at least
    // 24 bytes.
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
        png[20 + i] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
    }
    return png;
}

}  // namespace

TEST(PictureFile, TheHeaderBoundsTheDecodingAndThePicturesAreDecodedAtOnce) {
    auto png = pngBytes(30, 20);
    auto image = decodePicture(png);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 30);
    // The pixels are ready when decodePicture returns, so a bad file fails here and not when it is
    // first drawn.
    EXPECT_TRUE(image->isDecoded());

    auto jpeg = image->encodeJpeg(0.5);
    auto again = decodePicture(jpeg);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->pixelHeight(), 20);

    // The first six cases start from the good 30 x 20 file, so what was changed in each must be
    // the cause of its refusal. 10000 x 10000 lies within the bound and fails for lack of data;
    // 16385 is one past the longest side. The cut at 20 bytes keeps the width but ends right
    // before the height.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } refused[] = {
        {"a vast picture in a small file", claiming(png, 60000, 60000)},
        {"a side past the bound", claiming(png, 16385, 1)},
        {"a picture within the bound that its data is not", claiming(png, 10000, 10000)},
        {"a size of zero", claiming(png, 0, 20)},
        {"another size than the pixels", claiming(png, 31, 20)},
        {"a cut header", std::vector<std::uint8_t>(png.begin(), png.begin() + 20)},
        {"no picture", {'G', 'I', 'F', '8', '9', 'a'}},
        {"nothing", {}},
    };
    for (const auto& c : refused) EXPECT_FALSE(decodePicture(c.bytes)) << c.what;
}

// The scale is the largest number of eighths that stays within eight megapixels. 4032 x 3024 at
// seven eighths would be 3528 x 2646, or 9.3 megapixels, so it gets six: 3024 x 2268, or 6.9. 3264
// x 2448 is 7.99 megapixels and stays whole.
TEST(PictureFile, ThePickersPictureIsAtMostEightMegapixelsEitherWayRound) {
    struct Case {
        int width, height, pickedWidth, pickedHeight;
    } cases[] = {
        {8000, 6000, 3000, 2250},   // 48 MP: three eighths
        {4032, 3024, 3024, 2268},   // 12 MP: six eighths
        {3264, 2448, 3264, 2448},   // as it is
        {2448, 3264, 2448, 3264},   // portrait
        {16384, 12288, 2048, 1536}, // the largest: an eighth
    };
    for (const auto& c : cases) {
        std::string error;
        auto image = decodePicture(zvtest::jpegClaimingSize(c.width, c.height), &error);
        ASSERT_TRUE(image) << c.width << " " << error;
        EXPECT_EQ(image->pixelWidth(), c.pickedWidth) << c.width;
        EXPECT_EQ(image->pixelHeight(), c.pickedHeight) << c.width;
    }
    // A camera's own still is made as small.
    auto still = deliveredPicture(CairoSurface::image(CAIRO_FORMAT_RGB24, 6528, 4896));
    ASSERT_TRUE(still);
    // Four eighths of 6528 x 4896 is 3264 x 2448, the same size that the table above leaves alone.
    EXPECT_EQ(still->pixelWidth(), 3264);
}

TEST(PictureFile, FilesAreReadOnlyWithinTheirLimit) {
    zvtest::TempFolder folder;
    auto png = pngBytes(12, 8);
    std::ofstream(folder.path / "small.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    auto image = loadPictureFile(folder.path / "small.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelHeight(), 8);
    EXPECT_FALSE(loadPictureFile(folder.path / "missing.png"));
    EXPECT_FALSE(loadPictureFile(folder.path));  // a folder

    // Past the limit, a file is not read at all, whatever it starts with.
    {
        // The block closes the stream, so the PNG's bytes are on disk before the file is
        // stretched.
        std::ofstream big(folder.path / "big.png", std::ios::binary);
        big.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    // One byte past the limit. The file still starts with a complete PNG that decoded above, so
    // its length is what gets it refused.
    std::filesystem::resize_file(folder.path / "big.png", kPictureFileLimit + 1);
    EXPECT_FALSE(loadPictureFile(folder.path / "big.png"));
}
