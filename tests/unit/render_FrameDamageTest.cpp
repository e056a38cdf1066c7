// What the compositor says a frame changed covers every pixel that did, through a visit of the demo
// site at scale 2 (a button pressed and slid off, screens opening and closing, a text and a plan
// dragged and gliding), frame by frame; and a small change is told as small.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "CameraViewController.h"
#include "TestPlatform.h"
#include "ZarvelloAppDelegate.h"
#include "platform/app/Application.h"
#include "platform/graphics/Image.h"
#include "platform/media/TestCamera.h"
#include "platform/nav/NavigationController.h"

using namespace zv;

namespace {

// Touches are given in points on a 320 by 480 window. At scale 2 the framebuffer and the damage
// rectangles are in pixels, 640 by 960.
constexpr Point kAgree{150, 328};
constexpr Point kHistory{80, 319};
constexpr Point kLayout{240, 319};
constexpr Point kBack{22, 26};

// Keeps a copy of the last framebuffer it looked at and checks each new one against it. A changed
// pixel outside the reported damage is a miss. Every frame has to pass through look() once, so
// that the copy and the damage cover the same span of time.
struct DamageWatch {
    zvtest::TestPlatform platform{2, ZV_DEFAULT_BUNDLE};
    std::shared_ptr<ZarvelloAppDelegate> delegate = std::make_shared<ZarvelloAppDelegate>();
    // Null until the first look. Resetting it makes the next look take a fresh copy without
    // comparing.
    CairoSurface last;
    int frames = 0, partial = 0, missedFrames = 0;
    std::ostringstream misses;

    Compositor& compositor() { return platform.app->compositor(); }

    // Every pixel that changed since the last look lies inside what the compositor says changed.
    void look(const std::string& step) {
        // Takes the damage gathered since the last call, so a second call for the same frame would
        // not get it again.
        FrameDamage damage = compositor().takeDamage();
        cairo_surface_t* fb = compositor().framebuffer();
        // Cairo asks for a flush before a surface's pixels are read directly.
        cairo_surface_flush(fb);
        int w = cairo_image_surface_get_width(fb), h = cairo_image_surface_get_height(fb);
        int stride = cairo_image_surface_get_stride(fb);
        // Damage marked whole covers every pixel, so there is nothing to check; such a frame is
        // only copied and not counted as partial.
        if (last && !damage.whole) {
            ++partial;
            const auto* now = cairo_image_surface_get_data(fb);
            const auto* before = cairo_image_surface_get_data(last.get());
            int missed = 0, firstX = -1, firstY = -1;
            for (int y = 0; y < h; ++y) {
                // The stride is in bytes, so the row is found with byte pointers before the cast
                // to 32-bit pixels.
                const auto* a = reinterpret_cast<const std::uint32_t*>(now + y * stride);
                const auto* b = reinterpret_cast<const std::uint32_t*>(before + y * stride);
                for (int x = 0; x < w; ++x) {
                    if (a[x] == b[x]) continue;
                    bool inside = false;
                    // The rectangles include their left and top edges but not their right and
                    // bottom ones: x = 10 with width 5 covers 10 to 14.
                    for (const auto& r : damage.rects)
                        inside = inside || (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height);
                    // Only the first missed pixel leaves its position; later ones just raise the
                    // count.
                    if (!inside && missed++ == 0) firstX = x, firstY = y;
                }
            }
            // The counter rises for every frame with a miss, but only the first five are
            // described, which keeps the failure message short.
            if (missed && ++missedFrames <= 5)
                misses << step << ": " << missed << " pixels outside, the first at " << firstX << "," << firstY << "\n";
        }
        // Made once and reused, so the framebuffer must keep its size and stride for the whole
        // visit: the copy below uses the framebuffer's stride for both surfaces.
        if (!last) last = CairoSurface::image(CAIRO_FORMAT_ARGB32, w, h);
        std::memcpy(cairo_image_surface_get_data(last.get()), cairo_image_surface_get_data(fb),
                    static_cast<size_t>(stride) * h);
        ++frames;
    }
    void present(const std::string& step) {
        platform.app->present();
        look(step);
    }
    // Frame by frame, as a display shows them.
    void frames60(double seconds, const std::string& step) {
        // Whole frames only: 1.5 s gives 90 looks.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            platform.wait(1.0 / 60);
            look(step);
        }
    }
    // Press and release are separate frames, so the pressed look is checked as well as what the
    // tap leads to.
    void tap(Point p, const std::string& step) {
        platform.app->touchDown(0, p);
        present(step + " down");
        platform.app->touchUp(0, p);
        present(step + " up");
    }
    void drag(Point from, Point to, const std::string& step) {
        platform.app->touchDown(0, from);
        present(step);
        // The twelfth move lands exactly on the end point, so lifting there adds no jump. From y =
        // 400 to 150 each step is about 20.8 points, and no pause comes before the lift, so the
        // content can glide on.
        for (int k = 1; k <= 12; ++k) {
            platform.app->touchMove(0, {from.x + (to.x - from.x) * k / 12, from.y + (to.y - from.y) * k / 12});
            platform.wait(1.0 / 60);
            look(step);
        }
        platform.app->touchUp(0, to);
        present(step);
    }
};

}  // namespace

TEST(FrameDamage, CoversEveryChangedPixelFrameByFrameAndASmallChangeIsSmall) {
    DamageWatch w;
    w.platform.app->launch(w.delegate);
    w.present("launch");
    w.tap(kAgree, "agree");
    w.frames60(2, "the curl");

    // The History button held, then slid off: only the button changes.
    w.platform.app->touchDown(0, kHistory);
    w.platform.app->present();
    // Takes the damage directly instead of through look(), since the test needs the rectangles
    // themselves.
    FrameDamage pressed = w.compositor().takeDamage();
    ASSERT_FALSE(pressed.whole);
    // Overlapping rectangles are counted twice, so the sum can only overstate the area and the
    // upper limit stays a fair test.
    long area = 0;
    for (const auto& r : pressed.rects) area += static_cast<long>(r.width) * r.height;
    EXPECT_GT(area, 0);
    // An eighth of the 640 by 960 framebuffer is 76800 pixels.
    EXPECT_LT(area, 640L * 960 / 8) << "a button press is told as a small change";
    // The press's damage has been taken already. Compared with the older copy, the button's pixels
    // would count as changed with no damage to cover them.
    w.last.reset();  // that frame was not looked at
    w.look("pressed");
    w.platform.app->touchMove(0, {160, 470});
    w.present("slid off");
    w.platform.app->touchUp(0, {160, 470});
    w.present("lifted");

    w.tap(kHistory, "History");
    w.frames60(1.5, "History opens");
    w.drag({160, 400}, {160, 150}, "the text dragged");
    w.frames60(3, "the text glides");
    w.tap(kBack, "back");
    w.frames60(1.5, "History closes");

    w.tap(kLayout, "the plan");
    w.frames60(1.5, "the plan opens");
    w.drag({160, 300}, {60, 200}, "the plan dragged");
    w.frames60(3, "the plan glides");
    w.tap(kBack, "back");
    w.frames60(1.5, "the plan closes");

    EXPECT_EQ(w.missedFrames, 0) << w.misses.str();
    // Frames marked whole are not compared, so without this check a compositor that always
    // answered whole would pass.
    EXPECT_GT(w.partial, 20) << "of " << w.frames << " frames";
}

namespace {

// The same visit in two apps side by side: one drawing only what each frame changed, and copying what
// lies under a panel that moves in from the picture it keeps of it; one drawing every frame whole, all
// of it anew.
struct SideBySide {
    // Both platforms have the same scale and bundle, so a difference in their pixels comes from
    // the way they draw.
    zvtest::TestPlatform clipped{2, ZV_DEFAULT_BUNDLE}, whole{2, ZV_DEFAULT_BUNDLE};
    std::shared_ptr<ZarvelloAppDelegate> clippedApp = std::make_shared<ZarvelloAppDelegate>(),
                                         wholeApp = std::make_shared<ZarvelloAppDelegate>();
    int frames = 0, partial = 0, differing = 0;
    std::ostringstream diffs;

    SideBySide() {
        // Both settings are made before launch, so that the reference app's very first frame is
        // already drawn whole.
        whole.app->compositor().setDrawsWhole(true);
        whole.app->compositor().setKeepsLookUnder(false);
        clipped.app->launch(clippedApp);
        whole.app->launch(wholeApp);
        compare("launch");
    }
    // Runs the same step on each app in turn. Input and waiting must go through here: a step given
    // to one app alone would set them apart, and later frames would differ for that reason.
    template <class F>
    void both(F&& f) {
        f(clipped);
        f(whole);
    }
    void compare(const std::string& step) {
        both([](zvtest::TestPlatform& p) { p.app->present(); });
        // Only the clipped app's damage matters, as it tells how often a frame was not redrawn
        // whole.
        if (!clipped.app->compositor().takeDamage().whole) ++partial;
        cairo_surface_t* a = clipped.app->compositor().framebuffer();
        cairo_surface_t* b = whole.app->compositor().framebuffer();
        int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
        int stride = cairo_image_surface_get_stride(a);
        int differ = 0;
        // Compares row by row over w * 4 bytes, which leaves out any padding at the end of a row.
        // The result counts differing rows, not pixels.
        for (int y = 0; y < h; ++y)
            differ += std::memcmp(cairo_image_surface_get_data(a) + y * stride, cairo_image_surface_get_data(b) + y * stride,
                                  static_cast<size_t>(w) * 4) != 0;
        if (differ && ++differing <= 5) diffs << step << ": " << differ << " rows differ\n";
        ++frames;
    }
    void frames60(double seconds, const std::string& step) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            both([](zvtest::TestPlatform& p) { p.wait(1.0 / 60); });
            compare(step);
        }
    }
    void tap(Point p, const std::string& step) {
        both([p](zvtest::TestPlatform& t) { t.app->touchDown(0, p); });
        compare(step + " down");
        both([p](zvtest::TestPlatform& t) { t.app->touchUp(0, p); });
        compare(step + " up");
    }
    void drag(Point from, Point to, const std::string& step) {
        both([from](zvtest::TestPlatform& t) { t.app->touchDown(0, from); });
        compare(step);
        for (int k = 1; k <= 12; ++k) {
            // Computed once and captured by value, so both apps get exactly the same touch
            // position.
            Point at{from.x + (to.x - from.x) * k / 12, from.y + (to.y - from.y) * k / 12};
            both([at](zvtest::TestPlatform& t) {
                t.app->touchMove(0, at);
                t.wait(1.0 / 60);
            });
            compare(step);
        }
        both([to](zvtest::TestPlatform& t) { t.app->touchUp(0, to); });
        compare(step);
    }
};

}  // namespace

TEST(FrameDamage, FramesDrawnOnlyWhereTheyChangedEqualFramesDrawnWhole) {
    SideBySide s;
    s.tap(kAgree, "agree");
    s.frames60(2, "the curl");
    // A button held and slid off.
    s.both([](zvtest::TestPlatform& t) { t.app->touchDown(0, kHistory); });
    s.compare("pressed");
    s.both([](zvtest::TestPlatform& t) { t.app->touchMove(0, {160, 470}); });
    s.compare("slid off");
    s.both([](zvtest::TestPlatform& t) { t.app->touchUp(0, {160, 470}); });
    s.compare("lifted");

    s.tap(kHistory, "History");
    s.frames60(1.5, "History opens");
    s.drag({160, 400}, {160, 150}, "the text dragged");
    s.frames60(3, "the text glides");
    s.tap(kBack, "back");
    s.frames60(1.5, "History closes");
    s.tap(kLayout, "the plan");
    s.frames60(1.5, "the plan opens");
    s.drag({160, 300}, {60, 200}, "the plan dragged");
    s.frames60(3, "the plan glides");
    s.tap(kBack, "back");
    s.frames60(1.5, "the plan closes");

    // The save form: a picture picked, the name field's caret blinking, keystrokes.
    s.tap({80, 377}, "the camera");
    s.frames60(1.5, "the capture screen opens");
    // Hands the picture straight to each capture screen instead of using the shutter. Both stills
    // are drawn from the same scene with the same arguments, so the two forms start from equal
    // pixels.
    for (auto* delegate : {s.clippedApp.get(), s.wholeApp.get()}) {
        // The capture screen is the top of the navigation stack by now; if the tap had not opened
        // it, the cast gives null and the test stops here.
        auto* capture = dynamic_cast<CameraViewController*>(delegate->navigationController()->viewControllers().back().get());
        ASSERT_TRUE(capture);
        CairoSurface still = CairoSurface::image(CAIRO_FORMAT_RGB24, 816, 612);
        {
            // The inner block ends the drawing context before the surface is moved into the Image.
            CairoContext cr = makeContext(still);
            TestCamera::drawScene(cr.get(), {816, 612}, 12.5);
        }
        capture->imagePickerDidFinishPickingImage(*capture->picker(), std::make_shared<Image>(std::move(still), 1), {});
    }
    s.frames60(1, "the save form");
    s.tap({60, 103}, "the name field");
    // Remembers the count so that the check below concerns only the frames in which the caret
    // blinks.
    int before = s.partial;
    s.frames60(2.2, "the caret blinks");
    EXPECT_GE(s.partial - before, 4) << "blinks drawn as small changes";
    // One character for each compared frame, so that every keystroke's own small redraw is
    // checked.
    for (const char* text : {"P", "o", "n", "t"}) {
        s.both([text](zvtest::TestPlatform& t) { t.app->typeText(text); });
        s.compare(std::string("typed ") + text);
    }
    s.both([](zvtest::TestPlatform& t) { t.app->pressKey(Key::Backspace); });
    s.compare("backspace");
    s.frames60(1.2, "the caret blinks after typing");

    EXPECT_EQ(s.differing, 0) << s.diffs.str();
    // Equal pictures prove little if the clipped app also drew its frames whole, so more than 30
    // have to be partial.
    EXPECT_GT(s.partial, 30) << "of " << s.frames << " frames";
}
