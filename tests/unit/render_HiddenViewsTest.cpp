// Frames leave out what opaque views drawn above hide, and only that.
#include <gtest/gtest.h>

#include <cmath>

#include "TestPlatform.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

using namespace zv;

namespace {

// Paints itself green and counts how often it was asked to.
class Probe final : public View {
public:
    using View::View;
    // Reset by Screen::show() before the frame that counts; zero afterwards means the view was
    // left out of it.
    int draws = 0;
    void drawContent(cairo_t* cr, DrawContext&) override {
        ++draws;
        Rect b = bounds();
        cairo_set_source_rgb(cr, 0, 1, 0);
        cairo_rectangle(cr, b.x, b.y, b.width, b.height);
        cairo_fill(cr);
    }
};

// An opaque colour gets a surface without an alpha channel, any other one with it, so the
// picture's format says whether it can have transparent pixels.
std::shared_ptr<Image> pictureOf(int w, int h, double r, double g, double b, double a) {
    CairoSurface s = CairoSurface::image(a >= 1 ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, w, h);
    CairoContext cr = makeContext(s);
    // SOURCE stores the colour and its alpha as they are, instead of blending them with what the
    // surface holds.
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr.get(), r, g, b, a);
    cairo_paint(cr.get());
    return std::make_shared<Image>(std::move(s), 1);
}

// The probe spans 40 to 240 both ways and the cover 20 to 260, so by default the cover hides it
// with 20 points to spare.
struct Screen {
    zvtest::TestPlatform platform;
    std::shared_ptr<Probe> probe = std::make_shared<Probe>(Rect{40, 40, 200, 200});
    std::shared_ptr<View> cover = std::make_shared<View>(Rect{20, 20, 240, 240});

    // The cover is not added here but in show(), so that a case can first change it, replace it or
    // put it elsewhere in the tree.
    Screen() {
        platform.app->window().addSubview(probe);
        cover->setBackgroundColor(Color::rgba(1, 0, 0));
        platform.app->window().makeKeyAndVisible();
    }
    void show() {
        if (!cover->superview()) platform.app->window().addSubview(cover);
        platform.app->commit();
        // Commits first, then clears the count and asks for a full redraw. The count thus belongs
        // to that one frame, and zero means hidden, not merely unchanged.
        probe->draws = 0;
        platform.app->compositor().setNeedsDisplay();
        platform.app->present();
    }
    // Drops the top byte, leaving red, green and blue for comparison.
    unsigned pixel(int x, int y) { return zvtest::pixelAt(platform.app->compositor().framebuffer(), x, y) & 0xFFFFFF; }
};

}  // namespace

TEST(HiddenViews, OnlyWhatAnOpaqueViewCoversWhollyIsLeftOut) {
    struct Case {
        const char* what;
        void (*setUp)(Screen&);
        bool drawn;
    } cases[] = {
        {"an opaque view over it", [](Screen&) {}, false},
        {"a translucent background", [](Screen& s) { s.cover->setBackgroundColor(Color::rgba(1, 0, 0, 0.99)); }, true},
        {"an opaque view at alpha 0.5", [](Screen& s) { s.cover->setAlpha(0.5); }, true},
        {"a hidden one", [](Screen& s) { s.cover->setHidden(true); }, true},
        {"a turned one", [](Screen& s) { s.cover->setTransform(Transform::rotation(M_PI / 4)); }, true},
        {"one covering only half of it",
         [](Screen& s) {
             // The cover now ends at y = 140 while the probe goes on to 240.
             s.cover->setFrame({20, 20, 240, 120});
         },
         true},
        {"one inside a parent that clips it short",
         [](Screen& s) {
             // The parent clips at y = 150, so the cover's own frame would hide the probe but its
             // visible part does not.
             auto parent = std::make_shared<View>(Rect{0, 0, 320, 150});
             parent->setClipsToBounds(true);
             s.platform.app->window().addSubview(parent);
             parent->addSubview(s.cover);
         },
         true},
        {"one under it, not over it",
         [](Screen& s) {
             // Later subviews are drawn on top, so taking the probe out and adding it again after
             // the cover puts it above.
             s.probe->removeFromSuperview();
             s.platform.app->window().addSubview(s.cover);
             s.platform.app->window().addSubview(s.probe);
         },
         true},
        {"a picture without transparent pixels, stretched over it",
         [](Screen& s) {
             auto image = std::make_shared<ImageView>(Rect{20, 20, 240, 240});
             // The picture is only 24 by 24 and reaches the view's 240 by 240 by stretching, so
             // its own size must not decide what it hides.
             image->setImage(pictureOf(24, 24, 0, 0, 1, 1));
             s.cover = image;
         },
         false},
        {"a picture with transparent pixels",
         [](Screen& s) {
             auto image = std::make_shared<ImageView>(Rect{20, 20, 240, 240});
             // Fills the view without stretching, so only its alpha of 0.5 keeps the probe in the
             // frame.
             image->setImage(pictureOf(240, 240, 0, 0, 1, 0.5));
             s.cover = image;
         },
         true},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh screen, so no change carries over to the next.
        Screen s;
        c.setUp(s);
        s.show();
        EXPECT_EQ(s.probe->draws > 0, c.drawn) << c.what;
    }
}

TEST(HiddenViews, APartlyHiddenViewStillShowsWhereNothingCoversIt) {
    Screen s;
    s.cover->setFrame({20, 20, 240, 150});  // hides the probe's upper three quarters
    s.show();
    EXPECT_EQ(s.pixel(100, 100), 0xFF0000u);  // the cover
    // The cover ends at y = 170 and the probe at 240, so y = 200 lies in the strip still showing.
    EXPECT_EQ(s.pixel(100, 200), 0x00FF00u);  // the probe below it
    EXPECT_EQ(s.pixel(300, 300), 0x000000u);  // the black backdrop
    // Moving the cover away shows the probe whole at once.
    s.cover->setFrame({0, 300, 10, 10});
    // No setNeedsDisplay() this time: moving the cover must by itself bring back the part it hid.
    s.platform.app->present();
    EXPECT_EQ(s.pixel(100, 100), 0x00FF00u);
}

TEST(HiddenViews, AParentUnderItsOwnOpaqueChildDrawsOnlyTheChild) {
    Screen s;
    auto child = std::make_shared<View>(Rect{0, 0, 200, 200});
    child->setBackgroundColor(Color::rgba(0, 0, 1));
    s.probe->addSubview(child);
    // Shrinks the cover to one point in the corner, so that only the child can be what hides the
    // probe.
    s.cover->setFrame({0, 0, 1, 1});
    s.show();
    // The child fills the probe's bounds exactly, so the parent's own painting is skipped while
    // its subview is still drawn.
    EXPECT_EQ(s.probe->draws, 0);
    EXPECT_EQ(s.pixel(100, 100), 0x0000FFu);
}

TEST(HiddenViews, AnUnchangedFrameDrawsNothing) {
    Screen s;
    s.show();
    // Read after show() has presented the pending frame, so each present() below has nothing left
    // to draw and must return false.
    unsigned frames = s.platform.app->compositor().framesDrawn();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(s.platform.app->present());
    EXPECT_EQ(s.platform.app->compositor().framesDrawn(), frames);
}
