#include <gtest/gtest.h>

#include <cairo.h>

#include "PhotoChecks.h"
#include "PhotoFixtures.h"
#include "TestPlatform.h"
#include "platform/graphics/PhotoDecoder.h"

using namespace zv;

namespace {

int widthOf(const DecodedPhoto& p) { return p.pixels ? cairo_image_surface_get_width(p.pixels.get()) : 0; }
int heightOf(const DecodedPhoto& p) { return p.pixels ? cairo_image_surface_get_height(p.pixels.get()) : 0; }

}  // namespace

TEST(PhotoDecoder, APhotographUpToTheBoundIsDecodedAtAnEighthNeverAtItsOwnSize) {
    // A thousand bytes claiming 201 megapixels: the picker's picture and the thumbnail are 1/8 of it.
    auto huge = zvtest::jpegClaimingSize(16384, 12288);
    DecodedPhoto picked = decodePhoto(huge, PhotoSize::within(3264, 2448));
    EXPECT_EQ(picked.width, 16384);
    EXPECT_EQ(widthOf(picked), 2048) << picked.error;
    EXPECT_EQ(heightOf(picked), 1536);
    EXPECT_EQ(widthOf(decodePhoto(zvtest::jpegClaimingSize(12288, 16384), PhotoSize::covering(150))), 1536);

    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::string error;
    } refused[] = {
        {"a side past 16384", zvtest::jpegClaimingSize(16385, 100), "is larger than 16384 x 12288"},
        {"both sides past 12288", zvtest::jpegClaimingSize(12289, 12289), "is larger than 16384 x 12288"},
        // Progressive files keep every coefficient: 201 megapixels of them are past the working bound.
        {"progressive and vast", zvtest::jpegClaimingSize(16384, 12288, true), "needs more than 192 MiB to decode"},
        {"no picture", {'G', 'I', 'F', '8', '9', 'a'}, "is no JPEG or PNG"},
    };
    for (const auto& c : refused) {
        DecodedPhoto photo = decodePhoto(c.bytes, PhotoSize::within(3264, 2448));
        EXPECT_FALSE(photo.pixels) << c.what;
        EXPECT_EQ(photo.error, c.error) << c.what;
    }
}

TEST(PhotoDecoder, TheScaleIsTheLargestEighthWithinTheBoundOrTheSmallestThatCovers) {
    auto jpeg = zvtest::jpegPhotoBytes({1000, 600});
    struct Case {
        PhotoSize size;
        int width, height;
    } cases[] = {
        {PhotoSize::within(3264, 2448), 1000, 600},  // already within: its own size
        {PhotoSize::within(500, 300), 500, 300},     // 4/8
        {PhotoSize::within(300, 200), 250, 150},     // 2/8: 3/8 would be 375 wide
        {PhotoSize::within(200, 300), 125, 75},      // the longer side against the first bound
        {PhotoSize::within(50, 30), 50, 30},         // past 1/8 (125 x 75): made smaller after
        {PhotoSize::covering(150), 250, 150},        // 2/8: its shorter side just covers
        {PhotoSize::covering(2000), 1000, 600},      // never larger than it is
    };
    for (const auto& c : cases) {
        DecodedPhoto photo = decodePhoto(jpeg, c.size);
        EXPECT_EQ(widthOf(photo), c.width) << c.size.longSide << "x" << c.size.shortSide;
        EXPECT_EQ(heightOf(photo), c.height) << c.size.longSide << "x" << c.size.shortSide;
    }
}

TEST(PhotoDecoder, EveryExifOrientationComesOutUpright) {
    zvtest::TempFolder folder;
    for (int o = 0; o <= 8; ++o) {
        zvtest::PhotoOptions options{64, 48, o};
        auto name = "o" + std::to_string(o) + ".jpg";
        zvtest::writeJpegPhoto(folder.path / name, options);
        for (PhotoSize size : {PhotoSize::within(3264, 2448), PhotoSize::within(32, 32)}) {
            DecodedPhoto photo = decodePhoto(folder.path / name, size);
            ASSERT_TRUE(photo.pixels) << name << " " << photo.error;
            EXPECT_EQ(photo.orientation, o == 0 ? 1 : o);
            EXPECT_GT(widthOf(photo), heightOf(photo)) << name;  // landscape, as it was taken
            zvtest::expectUprightQuarters(photo.pixels.get(), name);
        }
    }
}

TEST(PhotoDecoder, PngsAreBoundedByTheirHeaderAndReducedARowAtATime) {
    CairoSurface quarters = CairoSurface::image(CAIRO_FORMAT_RGB24, 90, 60);
    CairoContext cr = makeContext(quarters);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 90; ++x) {
            std::uint32_t c = zvtest::quarterColour(x, y, 90, 60);
            cairo_set_source_rgb(cr.get(), (c >> 16) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0);
            cairo_rectangle(cr.get(), x, y, 1, 1);
            cairo_fill(cr.get());
        }
    auto png = zvtest::pngBytes(quarters.get());
    DecodedPhoto small = decodePhoto(png, PhotoSize::within(30, 20));
    ASSERT_EQ(widthOf(small), 30) << small.error;  // each 3 x 3 block averaged into one pixel
    EXPECT_EQ(heightOf(small), 20);
    zvtest::expectUprightQuarters(small.pixels.get(), "png");
    EXPECT_EQ(zvtest::pixelAt(small.pixels.get(), 0, 0) & 0xFFFFFF, 0xFF0000u);  // blocks inside a quarter stay exact

    auto claiming = [&](std::uint32_t w, std::uint32_t h) {
        auto bytes = png;
        for (int i = 0; i < 4; ++i) {
            bytes[16 + i] = std::uint8_t(w >> (24 - 8 * i));
            bytes[20 + i] = std::uint8_t(h >> (24 - 8 * i));
        }
        return bytes;
    };
    EXPECT_EQ(decodePhoto(claiming(20000, 20000), PhotoSize::within(3264, 2448)).error, "is larger than 16384 x 12288");
    // Within the bound but its data is not what it claims: refused as it is read, never allocated whole.
    EXPECT_EQ(decodePhoto(claiming(16384, 12288), PhotoSize::within(3264, 2448)).error, "does not decode");
}
