// The window host on a touch screen and in full screen, under a private Xvfb: fingers pushed into
// SDL's queue as a touch screen delivers them (with the mouse events SDL makes up from them), the
// display's own pixels read back with xwd.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "OverViewController.h"
#include "TestPlatform.h"
#include "VirtualDisplay.h"
#include "ZarvelloAppDelegate.h"
#include "platform/hosts/Letterbox.h"
#include "platform/hosts/ScreenFingers.h"
#include "platform/hosts/WindowHost.h"
#include "platform/nav/NavigationController.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

// POSIX leaves this declaration to the program. takeScreenshot passes it on so that xwd runs with
// this process's environment.
extern char** environ;

using namespace zv;

TEST(ScreenFingers, EachFingerIsATouchOfItsOwnUntilItLifts) {
    using Phase = FingerEvent::Phase;
    // A finger is known by its screen and its finger number together, so 100 on screen 7 and 100
    // on screen 8 are two touches. Ids start at 2, which keeps them apart from 0 and 1, the ids of
    // the mouse and its Ctrl mirror.
    ScreenFingers f;
    EXPECT_EQ(f.down(7, 100, {1, 2}), (FingerEvent{Phase::Down, 2, {1, 2}}));
    EXPECT_EQ(f.down(7, 101, {3, 4}), (FingerEvent{Phase::Down, 3, {3, 4}}));
    EXPECT_EQ(f.down(8, 100, {5, 6}), (FingerEvent{Phase::Down, 4, {5, 6}}));  // another screen's finger
    EXPECT_EQ(f.move(7, 101, {9, 9}), (FingerEvent{Phase::Move, 3, {9, 9}}));
    EXPECT_EQ(f.down(7, 101, {8, 8}), (FingerEvent{Phase::Move, 3, {8, 8}}));  // landing again: a move
    EXPECT_EQ(f.up(7, 100, {1, 1}), (FingerEvent{Phase::Up, 2, {1, 1}}));
    EXPECT_EQ(f.move(7, 100, {1, 1}), std::nullopt);  // lifted: nothing more
    EXPECT_EQ(f.up(7, 100, {1, 1}), std::nullopt);
    // A finger that was never down.
    EXPECT_EQ(f.up(9, 1, {1, 1}), std::nullopt);
    // Ids 3 and 4 are still held and 2 was freed by the lift, so the new finger gets 2 rather than
    // 5.
    EXPECT_EQ(f.down(7, 102, {0, 0}), (FingerEvent{Phase::Down, 2, {0, 0}}));  // the free id again
    // Still down are 101 and 102 on screen 7 and 100 on screen 8.
    EXPECT_EQ(f.count(), 3u);
}

TEST(Letterbox, TheScreenAsLargeAsFitsCentredNeverStretched) {
    // The scale is the smaller of the two ratios. For 1280 x 1024 these are 4 and 2.133, so the
    // height decides: 320 points become 682.67 pixels, rounded to 683, and the 597 left over are
    // halved to a left bar of 298. The odd pixel goes to the right.
    struct Case {
        int width, height;
        int x, y, w, h;
        double scale;
    } cases[] = {
        {320, 480, 0, 0, 320, 480, 1},
        {640, 960, 0, 0, 640, 960, 2},
        {1280, 1024, 298, 0, 683, 1024, 1024 / 480.0},  // bars at the sides
        {1000, 480, 340, 0, 320, 480, 1},
        {320, 1000, 0, 260, 320, 480, 1},  // bars above and below
        {100, 100, 16, 0, 67, 100, 100 / 480.0},
    };
    for (const Case& c : cases) {
        Letterbox box = Letterbox::fit({320, 480}, c.width, c.height);
        std::string what = std::to_string(c.width) + "x" + std::to_string(c.height);
        EXPECT_EQ(box.x, c.x) << what;
        EXPECT_EQ(box.y, c.y) << what;
        EXPECT_EQ(box.width, c.w) << what;
        EXPECT_EQ(box.height, c.h) << what;
        EXPECT_DOUBLE_EQ(box.scale, c.scale) << what;
        // Points to pixels and back must cancel out, bars included, or a touch would land beside
        // what is shown there.
        Point corner = box.toPoints(box.pixelX(320), box.pixelY(480));
        EXPECT_NEAR(corner.x, 320, 1e-9) << what;
        EXPECT_NEAR(corner.y, 480, 1e-9) << what;
    }
}

namespace {

// Only a safety net: each run ends by the quit its test pushes.
constexpr double kRunLimit = 30;

// The app itself in a window on the demo bundle.
struct WindowedApp {
    // The order of these members matters. The display must exist before the host opens a window on
    // it, and failure before the host reports into it. On the way out the application goes first,
    // while its log, documents folder and window are still there.
    zvtest::VirtualDisplay display;
    zvtest::TempFolder documents;
    WindowFailure failure;
    std::unique_ptr<WindowHost> host;
    std::ostringstream log;
    std::unique_ptr<Application> app;
    std::shared_ptr<ZarvelloAppDelegate> delegate = std::make_shared<ZarvelloAppDelegate>();

    WindowedApp(const std::string& screen, int dpi, WindowSettings settings)
        : display(zvtest::VirtualDisplay::Kind::Xvfb, screen, dpi),
          host(WindowHost::open("test", {320, 480}, settings, failure)) {
        // A window that did not open leaves app null, so each test asserts on host before it uses
        // anything else.
        if (!host) return;
        PlatformServices services;
        services.clock = std::make_unique<RealClock>();
        services.logStream = &log;
        services.bundle = ZV_DEFAULT_BUNDLE;
        services.documents = documents.path;
        // The app draws at the window's own scale, so a framebuffer pixel can match a window pixel
        // one for one.
        services.scale = host->scale();
        services.sound = std::make_unique<SilentSoundOutput>();
        app = std::make_unique<Application>(std::move(services));
        // The fixture keeps its own reference to the delegate, which lets a test look at the
        // navigation stack after the run.
        app->launch(delegate);
        host->setRunLimit(kRunLimit);
    }
    // Runs the window while `visitor` acts on another thread, as a person at the screen would; the
    // window quits when it is done.
    int run(const std::function<void()>& visitor) {
        // The window runs on the calling thread and blocks it, so the visitor needs a thread of
        // its own. It reaches the app through SDL_PushEvent and postFromAnyThread, which are made
        // for use from other threads.
        std::thread acting([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the window shows
            visitor();
            // The quit is queued behind the visitor's own events, so those are taken first.
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        });
        int status = host->run(*app);
        // The thread uses the visitor and locals of the test by reference, so it must end before
        // this returns, even when the run stopped at its limit.
        acting.join();
        return status;
    }
    // Counts occurrences of the text anywhere in the log, not whole lines. The tests call it after
    // run() has returned, when the loop no longer writes.
    std::size_t count(const std::string& line) const {
        std::string text = log.str();
        std::size_t n = 0;
        for (auto at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
        return n;
    }
};

// Rounds to whole microseconds, so a sixtieth of a second becomes 16667.
void pause(double seconds) { std::this_thread::sleep_for(std::chrono::microseconds(std::lround(seconds * 1e6))); }

// A touch screen's finger at a fraction of the window, followed by the mouse event SDL makes up
// from it, which the host must leave out.
void finger(Uint32 type, SDL_FingerID id, double x, double y, int windowWidth, int windowHeight) {
    // SDL gives finger positions as fractions of the window, from 0 to 1, while the mouse event
    // below needs window coordinates. That is why the window's size is passed in as well.
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = static_cast<float>(x);
    e.tfinger.y = static_cast<float>(y);
    e.tfinger.pressure = 1;
    SDL_PushEvent(&e);
    if (id != 0) return;  // SDL makes the mouse follow the first finger only
    SDL_Event m{};
    int px = static_cast<int>(x * windowWidth), py = static_cast<int>(y * windowHeight);
    if (type == SDL_FINGERMOTION) {
        m.type = SDL_MOUSEMOTION;
        // This id marks a mouse event as made from a touch. It is what distinguishes the copy from
        // a real mouse; a host that took both would act twice on one tap.
        m.motion.which = SDL_TOUCH_MOUSEID;
        m.motion.state = SDL_BUTTON_LMASK;
        m.motion.x = px;
        m.motion.y = py;
    } else {
        m.type = type == SDL_FINGERDOWN ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        m.button.which = SDL_TOUCH_MOUSEID;
        m.button.button = SDL_BUTTON_LEFT;
        m.button.x = px;
        m.button.y = py;
    }
    SDL_PushEvent(&m);
}

// Fingers at screen points, through where the window shows the screen.
struct Fingers {
    WindowHost& host;
    void at(Uint32 type, SDL_FingerID id, Point p) {
        // The letterbox is read anew for each event, so touches follow a window that was resized.
        // It counts in pixels, hence the division by the size in pixels; the plain window size
        // serves the mouse copy. In a 640 x 600 window the point (150, 328) lies at pixel (307.5,
        // 410), which is the fraction (0.48, 0.683).
        Letterbox box = host.letterbox();
        // The sizes start at 1 so that the divisions below have a nonzero divisor even if SDL
        // leaves them unset.
        int w = 1, h = 1;
        SDL_GetWindowSize(host.window(), &w, &h);
        int pw = 1, ph = 1;
        SDL_GetWindowSizeInPixels(host.window(), &pw, &ph);
        finger(type, id, box.pixelX(p.x) / pw, box.pixelY(p.y) / ph, w, h);
    }
    void tap(Point p) {
        at(SDL_FINGERDOWN, 0, p);
        // Down and up stay apart in time, as with a real tap.
        pause(0.05);
        at(SDL_FINGERUP, 0, p);
    }
};

// The root window's pixels as xwd writes them: 0xRRGGBB, row by row.
struct Screenshot {
    // A width of 0 means that no picture was taken.
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    // There is no bounds check, so callers first assert the size. The cast makes the product a
    // size_t before it can overflow an int.
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Runs xwd on the given display and decodes the file it writes. Failures, from a program that does
// not start to a file cut short, come back as an empty Screenshot for the caller's size check to
// catch.
Screenshot takeScreenshot(const std::string& display, const std::string& file) {
    Screenshot shot;
    std::string d = display;
    // posix_spawn does not search PATH, so the program is given by its full path, and the list
    // must end in a null pointer.
    const char* argv[] = {"/usr/bin/xwd", "-root", "-silent", "-display", d.c_str(), "-out", file.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return shot;
    int status = 0;
    // The file is complete only once xwd has exited, so the reading waits for that.
    waitpid(pid, &status, 0);
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reads the header's 32-bit word number i. Past the end it gives 0, so an absent or empty file
    // fails the bits-per-pixel test below without any read out of range.
    auto field = [&](int i) {  // the header is big-endian
        std::size_t o = static_cast<std::size_t>(i) * 4;
        return bytes.size() < o + 4 ? 0u
                                    : std::uint32_t(bytes[o]) << 24 | std::uint32_t(bytes[o + 1]) << 16 |
                                          std::uint32_t(bytes[o + 2]) << 8 | bytes[o + 3];
    };
    std::uint32_t headerSize = field(0), width = field(4), height = field(5), byteOrder = field(7),
                  bitsPerPixel = field(11), bytesPerLine = field(12), colours = field(19);
    // The pixels follow the header and a colour table of 12 bytes an entry; 256 colours would put
    // them 3072 bytes further on.
    std::size_t start = headerSize + colours * 12;
    // Four bytes a pixel, whatever depth the header gives (xwd may say 24 for them).
    if (bitsPerPixel < 24 || width == 0 || bytesPerLine < width * 4 ||
        bytes.size() < start + std::size_t(bytesPerLine) * height)
        return shot;
    shot.width = static_cast<int>(width);
    shot.height = static_cast<int>(height);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            // Rows start bytesPerLine apart, which may be more than width * 4 when rows are
            // padded.
            const unsigned char* p = &bytes[start + y * bytesPerLine + x * 4];
            // Byte order 0 puts the lowest byte first: the bytes 33 22 11 00 in hex give 0x112233.
            // In the other order the unused byte leads, so blue is the fourth. Both ways leave the
            // top byte out, which makes the values comparable with a framebuffer pixel masked to
            // 24 bits.
            std::uint32_t v = byteOrder == 0
                                  ? std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16
                                  : std::uint32_t(p[3]) | std::uint32_t(p[2]) << 8 | std::uint32_t(p[1]) << 16;
            shot.pixels.push_back(v);
        }
    }
    return shot;
}

// Gives null when some other screen is on top, so a test asserts on the result before it looks
// inside.
OverViewController* layoutScreen(ZarvelloAppDelegate& delegate) {
    return dynamic_cast<OverViewController*>(delegate.navigationController()->topViewController());
}

}  // namespace

TEST(WindowTouch, OneFingerTapsAMenuButtonAndTwoPinchThePlanAndNothingRunsTwice) {
    WindowedApp w("", 0, {1.0, false});
    ASSERT_TRUE(w.host) << w.failure.message;
    Fingers fingers{*w.host};
    int status = w.run([&] {
        fingers.tap({150, 328});  // agree
        pause(2);
        fingers.tap({240, 319});  // the Layout button
        pause(2);
        // Two fingers open from 100 to 150 points apart over the plan, then rest and lift.
        Point centre{160, 265};
        // Finger 0 also brings its mouse copies while finger 1 brings none, so this pinch shows as
        // well that a moving copy does not disturb the gesture.
        fingers.at(SDL_FINGERDOWN, 0, {centre.x - 50, centre.y});
        fingers.at(SDL_FINGERDOWN, 1, {centre.x + 50, centre.y});
        for (int k = 1; k <= 30; ++k) {
            pause(1.0 / 60);
            // Half the distance grows from 50 to 75 in 30 steps, so the fingers end 150 points
            // apart instead of 100. That ratio is the zoom of 1.5 expected at the end.
            double half = 50 + 25.0 * k / 30;
            fingers.at(SDL_FINGERMOTION, 0, {centre.x - half, centre.y});
            fingers.at(SDL_FINGERMOTION, 1, {centre.x + half, centre.y});
        }
        pause(0.3);
        // The fingers lift exactly where they came to rest, so lifting adds no movement to the
        // pinch.
        fingers.at(SDL_FINGERUP, 1, {centre.x + 75, centre.y});
        fingers.at(SDL_FINGERUP, 0, {centre.x - 75, centre.y});
        pause(1);
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(w.count("pop Startup"), 1u) << w.log.str();
    EXPECT_EQ(w.count("push OverViewController"), 1u) << w.log.str();
    // One click for agreeing and one for the Layout button. A mouse copy acting as a second tap
    // would raise the counts.
    EXPECT_EQ(w.count("sound click_off.wav"), 2u) << w.log.str();
    OverViewController* layout = layoutScreen(*w.delegate);
    ASSERT_NE(layout, nullptr) << w.log.str();
    EXPECT_NEAR(layout->contentView->zoomScale(), 1.5, 0.02);
}

TEST(WindowTouch, FullScreenShowsTheScreenScaledAndCentredAndTouchesLandWhereItShows) {
    // No scale is given, so the host derives it from the display: 1024 / 480 is the smaller ratio
    // and fills the height.
    WindowedApp w("1280x1024x24", 0, {std::nullopt, true});
    ASSERT_TRUE(w.host) << w.failure.message;
    EXPECT_DOUBLE_EQ(w.host->scale(), 1024 / 480.0);
    zvtest::TempFolder folder;
    Screenshot shot;
    CairoSurface shown;
    Fingers fingers{*w.host};
    w.run([&] {
        fingers.tap({150, 328});  // agree, where it shows on the display
        pause(2.5);
        // What the app presented, then what the display shows: the main screen stands still.
        std::promise<void> copied;
        // The framebuffer belongs to the loop, so the copy is made there, between its other work,
        // rather than from this thread while the app may be drawing. Waiting on the future
        // afterwards keeps the screenshot from being taken before the copy exists.
        w.app->runLoop().postFromAnyThread([&] {
            cairo_surface_t* fb = w.app->compositor().framebuffer();
            shown = CairoSurface::image(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(fb),
                                        cairo_image_surface_get_height(fb));
            cairo_t* cr = cairo_create(shown.get());
            cairo_set_source_surface(cr, fb, 0, 0);
            // SOURCE replaces the target's pixels, alpha included, instead of blending over them,
            // so the copy is exact.
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            cairo_paint(cr);
            cairo_destroy(cr);
            copied.set_value();
        });
        copied.get_future().wait();
        pause(0.3);
        shot = takeScreenshot(w.display.name(), (folder.path / "display.xwd").string());
        // The mouse lands where the screen shows too: the Layout button.
        Letterbox box = w.host->letterbox();
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            // The mouse id stays 0, not the touch mouse id, so the host takes this as a real
            // mouse.
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<int>(box.pixelX(240));
            e.button.y = static_cast<int>(box.pixelY(319));
            SDL_PushEvent(&e);
        }
        pause(2);
    });
    EXPECT_EQ(w.count("pop Startup"), 1u) << w.log.str();
    EXPECT_EQ(w.count("push OverViewController"), 1u) << w.log.str();
    // Both pictures must have the expected size before pixels are read by index below.
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 1024);
    ASSERT_TRUE(shown);
    ASSERT_EQ(cairo_image_surface_get_width(shown.get()), 683);
    ASSERT_EQ(cairo_image_surface_get_height(shown.get()), 1024);
    // Bars on both sides, black from edge to the screen.
    for (int y : {0, 300, 700, 1023}) {
        // 297 is the last column of the left bar and 981, which is 298 + 683, the first of the
        // right one. An offset wrong by one pixel would show here.
        for (int x : {0, 150, 297, 981, 1100, 1279}) EXPECT_EQ(shot.at(x, y), 0u) << x << "," << y;
    }
    // The screen's own pixels, one on one, between them; but where Xvfb draws its pointer, in the
    // middle of the display.
    int differing = 0, compared = 0;
    // Every seventh row and fifth column are compared, a sample spread over the whole screen.
    for (int y = 0; y < 1024; y += 7) {
        for (int x = 0; x < 683; x += 5) {
            // Leaves out a patch around (640, 512), the middle of the display, reaching 23 pixels
            // sideways and 31 up and down.
            if (std::abs(298 + x - 640) < 24 && std::abs(y - 512) < 32) continue;
            ++compared;
            if ((zvtest::pixelAt(shown.get(), x, y) & 0xFFFFFF) != shot.at(298 + x, y)) ++differing;
        }
    }
    EXPECT_EQ(differing, 0) << "of " << compared;
}

TEST(WindowTouch, AWindowFollowsTheDisplaysPixelDensityUnlessAScaleIsGiven) {
    {
        // With no scale given, the density decides: 192 dpi over the usual 96 is 2, so 320 x 480
        // points open as 640 x 960. Each block closes its window and display before the next one
        // opens.
        WindowedApp w("1280x1024x24", 192, {});
        ASSERT_TRUE(w.host) << w.failure.message;
        EXPECT_EQ(w.host->scale(), 2);
        int width = 0, height = 0;
        SDL_GetWindowSize(w.host->window(), &width, &height);
        EXPECT_EQ(width, 640);
        EXPECT_EQ(height, 960);
    }
    {
        // The density is again 192, which alone would give 2, but the given 1.5 wins.
        WindowedApp w("1280x1024x24", 192, {1.5, false});
        ASSERT_TRUE(w.host) << w.failure.message;
        EXPECT_EQ(w.host->scale(), 1.5);
    }
    {
        WindowedApp w("1280x1024x24", 96, {});
        ASSERT_TRUE(w.host) << w.failure.message;
        EXPECT_EQ(w.host->scale(), 1);
    }
}

TEST(WindowTouch, CtrlQCtrlWAndTheCloseButtonQuitCleanlyLeavingTheFavouritesAlone) {
    for (const char* how : {"ctrl+q", "ctrl+w", "close"}) {
        WindowedApp w("", 0, {1.0, false});
        ASSERT_TRUE(w.host) << w.failure.message;
        // copy_file throws if the target exists, so this also requires that launching has not
        // already put a favourites file there. The time is noted after the copy and before the
        // run, so a write during the run or on quitting would show.
        std::filesystem::copy_file(std::filesystem::path(ZV_DEFAULT_BUNDLE) / "favourites.sqlite",
                                   w.documents.path / "favourites.sqlite");
        auto before = std::filesystem::last_write_time(w.documents.path / "favourites.sqlite");
        // A std::string, so the comparisons in the thread are by text and not by pointer.
        std::string how_ = how;
        std::thread acting([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            SDL_Event e{};
            if (how_ == "close") {
                e.type = SDL_WINDOWEVENT;
                e.window.event = SDL_WINDOWEVENT_CLOSE;
                e.window.windowID = SDL_GetWindowID(w.host->window());
            } else {
                e.type = SDL_KEYDOWN;
                e.key.keysym.sym = how_ == "ctrl+q" ? SDLK_q : SDLK_w;
                e.key.keysym.mod = KMOD_LCTRL;
            }
            SDL_PushEvent(&e);
        });
        auto started = std::chrono::steady_clock::now();
        int status = w.host->run(*w.app);
        acting.join();
        EXPECT_EQ(status, 0) << how;
        // The run limit is 30 seconds, so ending within 5 means that the event itself closed the
        // window.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << how << ": ended by the limit";
        EXPECT_EQ(std::filesystem::last_write_time(w.documents.path / "favourites.sqlite"), before) << how;
    }
}

TEST(WindowTouch, TheWindowCarriesTheAppsTitleAndIcon) {
    zvtest::VirtualDisplay display(zvtest::VirtualDisplay::Kind::Xvfb);
    WindowFailure failure;
    auto host = WindowHost::open("Zarvello", {320, 480}, WindowSettings{1.0, false}, failure);
    ASSERT_TRUE(host) << failure.message;
    EXPECT_STREQ(SDL_GetWindowTitle(host->window()), "Zarvello");
    // Half transparent red, premultiplied as cairo keeps it; the window manager gets it straight.
    CairoSurface icon = CairoSurface::image(CAIRO_FORMAT_ARGB32, 16, 8);
    cairo_t* cr = cairo_create(icon.get());
    cairo_set_source_rgba(cr, 1, 0, 0, 0.5);
    cairo_paint(cr);
    cairo_destroy(cr);
    host->setIcon(icon.get());
    // The title can be checked on any driver, but the icon is read back as an X property and needs
    // a real X server.
    if (display.kind() != zvtest::VirtualDisplay::Kind::Xvfb) GTEST_SKIP() << "no Xvfb";
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(host->window(), &info));
    Display* x = info.info.x11.display;
    // Waits until the server has handled the requests sent so far, the icon's among them, before
    // the property is read.
    XSync(x, False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The length is counted in 32-bit units, so 1 << 16 is ample for this icon: width, height and
    // 128 pixels make 130.
    ASSERT_EQ(XGetWindowProperty(x, info.info.x11.window, XInternAtom(x, "_NET_WM_ICON", False), 0, 1 << 16, False,
                                 AnyPropertyType, &type, &format, &count, &after, &data),
              Success);
    ASSERT_NE(data, nullptr);
    auto* values = reinterpret_cast<unsigned long*>(data);  // 32-bit items come as longs
    ASSERT_GE(count, 2u + 16 * 8);
    EXPECT_EQ(values[0], 16u);
    EXPECT_EQ(values[1], 8u);
    // Half of 255 is 127.5, so the alpha may round either way. Cairo stores the red scaled by
    // alpha, about 128; dividing that back out gives the 255 expected next.
    EXPECT_NEAR(static_cast<double>((values[2] >> 24) & 0xFF), 128, 1);
    EXPECT_EQ((values[2] >> 16) & 0xFF, 255u);  // straight, not premultiplied
    XFree(data);
}

TEST(WindowTouch, AResizedWindowShowsTheScreenAsLargeAsFitsAndTakesTouchesWhereItShows) {
    WindowedApp w("1280x1024x24", 0, {1.0, false});
    ASSERT_TRUE(w.host) << w.failure.message;
    SDL_SetWindowSize(w.host->window(), 640, 600);  // as a visitor drags its corner
    Letterbox box;
    Fingers fingers{*w.host};
    w.run([&] {
        // Read during the run, after its opening pause, so that the host has had time to take in
        // the new size.
        box = w.host->letterbox();
        fingers.tap({150, 328});  // agree
        pause(2);
    });
    // The ratios are 640 / 320 = 2 and 600 / 480 = 1.25. The smaller gives 400 x 600, and the
    // remaining 240 pixels of width make two bars of 120.
    EXPECT_EQ(box.width, 400);
    EXPECT_EQ(box.height, 600);
    EXPECT_EQ(box.x, 120);
    EXPECT_EQ(box.y, 0);
    // The tap was aimed through the new letterbox, so agreeing once shows that touches are mapped
    // by the resized window and not by the size it opened with.
    EXPECT_EQ(w.count("pop Startup"), 1u) << w.log.str();
}
