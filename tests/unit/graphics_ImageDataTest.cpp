/*
 * Makes a two-coloured picture in memory, then checks that it decodes from PNG and JPEG bytes and
 * that a view stretches it over its whole frame. The first test damages or truncates the bytes to
 * see them refused; the second reads single pixels from the compositor's framebuffer once a frame
 * has been presented.
 */
#include <gtest/gtest.h>

#include "TestPlatform.h"
#include "platform/graphics/CairoHandles.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"

using namespace zv;

namespace {

// A 48 x 32 picture as PNG bytes: red left half, blue right half.
std::vector<std::uint8_t> halvesPng() {
    CairoSurface s = CairoSurface::image(CAIRO_FORMAT_ARGB32, 48, 32);
    CairoContext cr = makeContext(s);
    cairo_set_source_rgb(cr.get(), 1, 0, 0);
    cairo_rectangle(cr.get(), 0, 0, 24, 32);
    cairo_fill(cr.get());
    cairo_set_source_rgb(cr.get(), 0, 0, 1);
    cairo_rectangle(cr.get(), 24, 0, 24, 32);
    cairo_fill(cr.get());
    // Drops the context, and with it its hold on the surface, before the pixels are encoded.
    cr.reset();
    return zvtest::pngBytes(s.get());
}

}  // namespace

TEST(ImageData, DecodesJpegAndPngBytesAndRefusesTheRest) {
    std::vector<std::uint8_t> png = halvesPng();
    auto source = Image::fromData(png);
    ASSERT_TRUE(source);
    std::vector<std::uint8_t> jpeg = source->encodeJpeg(0.5);
    ASSERT_FALSE(jpeg.empty());
    for (const auto* bytes : {&jpeg, &png}) {
        auto image = Image::fromData(*bytes);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), (Size{48, 32}));
        EXPECT_TRUE(image->name().empty());
    }
    std::vector<std::uint8_t> cut(jpeg.begin(), jpeg.begin() + jpeg.size() / 3);
    std::vector<std::uint8_t> pngCut(png.begin(), png.begin() + png.size() / 2);
    std::string text = "this is no picture";
    // The inputs fail at different depths: nothing at all, no known signature, a JPEG's opening
    // bytes without a header, and a PNG that begins correctly but ends halfway.
    for (const auto& bad : {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>(text.begin(), text.end()),
                            std::vector<std::uint8_t>{0xFF, 0xD8, 0xFF}, pngCut}) {
        EXPECT_FALSE(Image::fromData(bad)) << bad.size() << " bytes";
    }
    EXPECT_FALSE(Image::fromData(cut)) << "a JPEG cut short";
}

TEST(ImageData, ScaleToFillStretchesToTheWholeView) {
    zvtest::TestPlatform platform(2);
    auto view = std::make_shared<ImageView>(Rect{10, 260, 160, 220});
    view->setImage(Image::fromData(halvesPng()));
    view->setContentMode(ContentMode::ScaleToFill);
    platform.app->window().addSubview(view);
    platform.app->window().makeKeyAndVisible();
    platform.app->present();
    cairo_surface_t* fb = platform.app->compositor().framebuffer();
    // Corners in device pixels (scale 2): red on the left, blue on the right, nothing outside.
    EXPECT_EQ(zvtest::pixelAt(fb, 2 * 10 + 2, 2 * 260 + 2), 0xFFFF0000u);
    // The view ends at 10 + 160 = 170 points across and 260 + 220 = 480 down, so at pixels 340 and
    // 960; this sample, 337 and 957, lies just inside.
    EXPECT_EQ(zvtest::pixelAt(fb, 2 * 170 - 3, 2 * 480 - 3), 0xFF0000FFu);
    // The colours meet at pixel 180. Each source column is 320 / 48, about 6.7 pixels wide, so
    // linear smoothing reaches about 3.3 to either side; samples 4 away still show the plain
    // colours.
    EXPECT_EQ(zvtest::pixelAt(fb, 2 * 90 - 4, 2 * 370), 0xFFFF0000u);
    EXPECT_EQ(zvtest::pixelAt(fb, 2 * 90 + 4, 2 * 370), 0xFF0000FFu);
    EXPECT_EQ(zvtest::pixelAt(fb, 2 * 170 + 2, 2 * 300), 0xFF000000u);
}
