// What a window shows, read back from the X server, after the app's frames went up one change at a
// time: at the screen's own size it is the frame itself, pixel for pixel; scaled (larger and smaller)
// it is what putting the whole frame up shows. Runs on a private Xvfb.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "TestPlatform.h"
#include "VirtualDisplay.h"
#include "ZarvelloAppDelegate.h"
#include "platform/hosts/WindowHost.h"
#include "platform/hosts/WindowPresenter.h"
// Last: Xlib's macros (None, Status) would meet names above.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace zv;

namespace {

constexpr Size kScreen{320, 480};

// The window's pixels as the X server has them, 0xRRGGBB.
std::vector<std::uint32_t> windowPixels(SDL_Window* window, int& width, int& height) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
    SDL_GetWindowSizeInPixels(window, &width, &height);
    XImage* image = XGetImage(info.info.x11.display, info.info.x11.window, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) return {};
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
    XDestroyImage(image);
    return pixels;
}

struct Case {
    int width, height;  // the window's, in pixels; the app draws at scale 2 (640 × 960)
};

}  // namespace

TEST(WindowPresenter, AfterChangesSentOneByOneTheWindowShowsTheFrameAtItsOwnSizeAndScaled) {
    for (Case c : {Case{640, 960}, Case{760, 1000}, Case{400, 500}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        zvtest::VirtualDisplay display(zvtest::VirtualDisplay::Kind::Xvfb, "1280x1024x24");
        if (display.kind() != zvtest::VirtualDisplay::Kind::Xvfb) GTEST_SKIP() << "no Xvfb";
        std::string error;
        auto host = WindowHost::open("test", kScreen, 2.0, error);
        ASSERT_TRUE(host) << error;
        SDL_SetWindowPosition(host->window(), 0, 0);
        SDL_SetWindowSize(host->window(), c.width, c.height);
        SDL_PumpEvents();

        zvtest::TestPlatform platform(2, ZV_DEFAULT_BUNDLE);
        platform.app->launch(std::make_shared<ZarvelloAppDelegate>());
        Compositor& compositor = platform.app->compositor();
        WindowPresenter presenter(host->window(), kScreen);
        long partial = 0;
        auto show = [&](std::vector<Point> marks = {}) {
            FrameDamage damage = compositor.takeDamage();
            ASSERT_TRUE(presenter.show(compositor.framebuffer(), damage, marks));
            if (!damage.whole) ++partial;
        };
        auto frames = [&](double seconds) {
            for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
                platform.wait(1.0 / 60);
                show();
            }
        };
        platform.app->present();
        show();
        platform.tap({150, 328});  // agree
        frames(1.5);
        // The History button held, slid off; two fingers' rings come and go.
        platform.app->touchDown(0, {80, 319});
        platform.app->present();
        show({{100, 200}, {220, 300}});
        long sent = 0;
        for (const SDL_Rect& r : presenter.lastSent()) sent += static_cast<long>(r.w) * r.h;
        EXPECT_LT(sent, static_cast<long>(c.width) * c.height / 4) << "a press sends little";
        show({{110, 210}, {2, 478}});
        platform.app->touchMove(0, {160, 470});
        platform.app->touchUp(0, {160, 470});
        platform.app->present();
        show();
        // History opens; its text is dragged and glides.
        platform.tap({80, 319});
        frames(1.2);
        platform.app->touchDown(0, {160, 400});
        for (int k = 1; k <= 10; ++k) {
            platform.app->touchMove(0, {160, 400.0 - 25 * k});
            platform.wait(1.0 / 60);
            show();
        }
        platform.app->touchUp(0, {160, 150});
        frames(2);
        EXPECT_GT(partial, 20);

        int w = 0, h = 0;
        std::vector<std::uint32_t> shown = windowPixels(host->window(), w, h);
        ASSERT_EQ(shown.size(), static_cast<size_t>(c.width) * c.height);
        Letterbox box = presenter.letterbox();
        cairo_surface_t* fb = compositor.framebuffer();
        if (box.width == 640 && box.height == 960) {
            int differ = 0;
            for (int y = 0; y < 960; ++y)
                for (int x = 0; x < 640; ++x)
                    differ +=
                        shown[static_cast<size_t>(y + box.y) * w + x + box.x] != (zvtest::pixelAt(fb, x, y) & 0xFFFFFF);
            EXPECT_EQ(differ, 0);
        }
        // The whole frame put up afresh shows the same; scaled, a sample may round by one the other
        // way where a part was drawn alone.
        presenter.invalidate();
        ASSERT_TRUE(presenter.show(fb, FrameDamage{}));
        std::vector<std::uint32_t> whole = windowPixels(host->window(), w, h);
        int tolerance = box.width == 640 ? 0 : 1, differ = 0;
        for (size_t i = 0; i < whole.size(); ++i)
            for (int shift : {0, 8, 16})
                differ += std::abs(int((whole[i] >> shift) & 255) - int((shown[i] >> shift) & 255)) > tolerance;
        EXPECT_EQ(differ, 0);
        // Bars are black.
        if (box.x > 0) {
            EXPECT_EQ(whole[static_cast<size_t>(h / 2) * w], 0u);
        }
        if (box.y > 0) {
            EXPECT_EQ(whole[static_cast<size_t>(w / 2)], 0u);
        }
    }
}
