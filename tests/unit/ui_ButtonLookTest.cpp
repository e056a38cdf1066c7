/*
 * Renders a button over a black screen and reads back framebuffer pixels to check which background
 * picture a disabled button draws, and whether it is dimmed. Each case sets up the button, puts it
 * in the window, then commits and presents before reading, because the pixels come from the
 * finished frame.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include "TestPlatform.h"
#include "platform/ui/Button.h"

using namespace zv;

namespace {

std::shared_ptr<Image> solid(double r, double g, double b) {
    CairoSurface surface = CairoSurface::image(CAIRO_FORMAT_ARGB32, 4, 4);
    CairoContext cr = makeContext(surface);
    cairo_set_source_rgb(cr.get(), r, g, b);
    cairo_paint(cr.get());
    // The drawing context is released before its surface is moved into the image.
    cr.reset();
    return std::make_shared<Image>(std::move(surface), 1);
}

}  // namespace

TEST(ButtonLook, DisabledWithoutItsOwnPictureDrawsTheNormalOneDimmed) {
    enum class Disabled { NeverSet, OwnPicture, MissingPicture };
    struct Case {
        const char* what;
        bool enabled;
        Disabled disabled;
        // Half opacity red over black gives 255 / 2, rounded to 0x80, hence 0xFF800000. Green is
        // in no expected value, so drawing the second picture by mistake would fail.
        unsigned expected;  // 0xAARRGGBB over the black screen
    } cases[] = {
        {"enabled: the normal picture", true, Disabled::NeverSet, 0xFFFF0000},
        {"disabled, no picture of its own: normal at half opacity", false, Disabled::NeverSet, 0xFF800000},
        {"disabled with its own picture: that one, undimmed", false, Disabled::OwnPicture, 0xFF0000FF},
        {"disabled picture missing from the bundle: blank", false, Disabled::MissingPicture, 0xFF000000},
    };
    for (const auto& c : cases) {
        zvtest::TestPlatform platform;
        auto button = Button::custom({100, 100, 100, 40}, solid(1, 0, 0), solid(0, 1, 0));
        if (c.disabled == Disabled::OwnPicture) button->setBackgroundImage(solid(0, 0, 1), kStateDisabled);
        if (c.disabled == Disabled::MissingPicture) button->setBackgroundImage(nullptr, kStateDisabled);
        button->setEnabled(c.enabled);
        platform.app->window().addSubview(button);
        platform.app->window().makeKeyAndVisible();
        platform.app->commit();
        platform.app->present();
        cairo_surface_t* fb = platform.app->compositor().framebuffer();
        EXPECT_EQ(zvtest::pixelAt(fb, 150, 120), c.expected) << c.what;
        // x 90 is 10 points left of the button's edge, so this pixel has to stay plain black.
        EXPECT_EQ(zvtest::pixelAt(fb, 90, 120), 0xFF000000u) << c.what << ": dimming stays inside the button";
    }
}
