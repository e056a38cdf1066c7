/*
 * Draws single frames of layer transitions at chosen progress values and checks the pixels. The
 * old look is usually solid red, the new one blue and the screen behind them green, so a pixel's
 * colour tells which of the three shows there. Frame draws one such picture and offers searches
 * over it; most tests loop over types, subtypes and progress values and ask for the first pixel
 * that differs. The test of moving content draws its own surfaces, since solid colours can't show
 * movement.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/animation/TransitionCompositor.h"

namespace {

using zv::TransitionSubtype;
using zv::TransitionType;

struct Rgba {
    int r, g, b, a;
};

// The layer is smaller than the screen, which leaves a border of 20 pixels at the sides and 30
// above and below where stray drawing shows. Width and height differ, so exchanged axes show too.
constexpr int kW = 100, kH = 150;  // the layer
constexpr int kX = 20, kY = 30;    // where it lies on the screen
constexpr int kScreenW = 140, kScreenH = 210;

const Rgba kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 255, 0, 255};

// A surface of one colour, given unpremultiplied; pixel() reads back premultiplied values.
cairo_surface_t* solid(int w, int h, Rgba c) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
    // SOURCE stores colour and alpha as given instead of blending them: red at alpha 128 reads
    // back as (128, 0, 0, 128). The caller destroys the surface.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    return s;
}

Rgba pixel(cairo_surface_t* s, int x, int y) {
    // Pending drawing must reach the memory before it is read.
    cairo_surface_flush(s);
    auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    uint32_t v = reinterpret_cast<uint32_t*>(row)[x];
    return {int(v >> 16 & 255), int(v >> 8 & 255), int(v & 255), int(v >> 24)};
}

// Alpha counts as a channel here. The tolerance of 3 allows for rounding in the blending.
bool near(Rgba a, Rgba b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           std::abs(a.a - b.a) <= tolerance;
}

std::string str(Rgba c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

// A green screen with one frame of a red -> blue transition drawn on its layer rectangle.
class Frame {
public:
    Frame(TransitionType type, TransitionSubtype subtype, double progress, bool withBefore = true,
          Rgba beforeColour = kRed, Rgba afterColour = kBlue)
        : screen_(solid(kScreenW, kScreenH, kGreen)) {
        // A null old look stands for a layer that has not been shown before.
        cairo_surface_t* before = withBefore ? solid(kW, kH, beforeColour) : nullptr;
        cairo_surface_t* after = solid(kW, kH, afterColour);
        cairo_t* cr = cairo_create(screen_);
        zv::drawTransitionFrame(cr, kX, kY, kW, kH, before, after, type, subtype, progress);
        // Once the frame is drawn, the context and both looks can go; the screen alone is kept for
        // the checks.
        cairo_destroy(cr);
        if (before) cairo_surface_destroy(before);
        cairo_surface_destroy(after);
    }
    ~Frame() { cairo_surface_destroy(screen_); }
    // A copy would destroy the same surface a second time.
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    // A pixel of the layer, in layer coordinates.
    Rgba at(int x, int y) const { return pixel(screen_, kX + x, kY + y); }
    Rgba screenAt(int x, int y) const { return pixel(screen_, x, y); }

    // How many layer pixels are (near) this colour.
    int count(Rgba c) const {
        // Counting allows 8 a channel, more than the strict checks, so slightly blended pixels
        // still belong to their look. Each match adds one.
        int n = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) n += near(at(x, y), c, 8);
        return n;
    }
    // The mean position of the layer pixels of this colour.
    void centroid(Rgba c, double& cx, double& cy) const {
        double sx = 0, sy = 0;
        int n = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (near(at(x, y), c, 8)) sx += x, sy += y, ++n;
        // With no matching pixel both means are -1, which lies outside the ranges the tests
        // accept.
        cx = n ? sx / n : -1;
        cy = n ? sy / n : -1;
    }
    // The first layer pixel that is not this colour, or an empty string.
    std::string firstOther(Rgba c, int x0 = 0, int y0 = 0, int x1 = kW, int y1 = kH) const {
        // The region is half open: x1 and y1 are not looked at. Comparing the result with an empty
        // string makes a failure print the place and colour of the first wrong pixel.
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (!near(at(x, y), c))
                    return "(" + std::to_string(x) + "," + std::to_string(y) + ") is " + str(at(x, y));
        return "";
    }
    // The first screen pixel outside the layer that is not the backdrop, or an empty string.
    std::string firstTouchedOutside() const {
        for (int y = 0; y < kScreenH; ++y)
            for (int x = 0; x < kScreenW; ++x) {
                bool inside = x >= kX && x < kX + kW && y >= kY && y < kY + kH;
                // The tolerance is 0 here, as the backdrop must be left exactly as it was.
                if (!inside && !near(screenAt(x, y), kGreen, 0))
                    return "(" + std::to_string(x) + "," + std::to_string(y) + ") is " + str(screenAt(x, y));
            }
        return "";
    }

private:
    cairo_surface_t* screen_;
};

// The loops below cover what these two lists hold, so a new type or subtype must be added here to
// be tested.
const TransitionType kAllTypes[] = {TransitionType::MoveIn, TransitionType::Reveal, TransitionType::Fade,
                                    TransitionType::Suck,   TransitionType::CurlUp, TransitionType::Push};
const TransitionSubtype kAllSubtypes[] = {TransitionSubtype::FromLeft, TransitionSubtype::FromRight,
                                          TransitionSubtype::FromTop, TransitionSubtype::FromBottom};

std::string name(TransitionType t, TransitionSubtype s) {
    return std::string(zv::transitionTypeName(t)) + "/" + std::string(zv::transitionSubtypeName(s));
}

TEST(TransitionCompositor, EveryTypeStartsAtTheOldLookAndEndsAtTheNew) {
    // A progress that is not a number must count as the start. It compares false with everything,
    // so a plain range check can let it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double progress;
        Rgba expected;
    };
    // 6 types, 4 subtypes and 5 progress values make 120 frames. Values below 0 and above 1 must
    // look like the nearer end.
    for (TransitionType t : kAllTypes)
        for (TransitionSubtype s : kAllSubtypes)
            for (Case c : {Case{0, kRed}, Case{-0.5, kRed}, Case{nan, kRed}, Case{1, kBlue}, Case{1.7, kBlue}}) {
                Frame f(t, s, c.progress);
                EXPECT_EQ(f.firstOther(c.expected), "") << name(t, s) << " at " << c.progress;
            }
}

TEST(TransitionCompositor, EndsShowOnlyOneLookEvenWhereItIsTransparent) {
    const Rgba halfRed{255, 0, 0, 128}, halfBlue{0, 0, 255, 128};  // as solid() takes them: unpremultiplied
    // Half-transparent looks over green: at each end only that end's look lies over the backdrop.
    const Rgba redOverGreen{128, 127, 0, 255}, blueOverGreen{0, 127, 128, 255};
    for (TransitionType t : kAllTypes) {
        Frame start(t, TransitionSubtype::FromRight, 0, true, halfRed, halfBlue);
        EXPECT_EQ(start.firstOther(redOverGreen), "") << zv::transitionTypeName(t);
        Frame end(t, TransitionSubtype::FromRight, 1, true, halfRed, halfBlue);
        EXPECT_EQ(end.firstOther(blueOverGreen), "") << zv::transitionTypeName(t);
    }
}

// Sliding looks lie partly beyond the layer while they move, so their drawing has to be clipped to
// it. Several values near the end are tried along with the ends themselves.
TEST(TransitionCompositor, NeverDrawsOutsideTheLayer) {
    for (TransitionType t : kAllTypes)
        for (TransitionSubtype s : kAllSubtypes)
            for (double p : {0.0, 0.1, 0.3, 0.5, 0.7, 0.9, 0.99, 1.0}) {
                Frame f(t, s, p);
                EXPECT_EQ(f.firstTouchedOutside(), "") << name(t, s) << " at " << p;
            }
}

// The edge between the looks lies at progress times the layer's size, measured from the side named
// by the subtype. MoveIn from the bottom at 0.2 puts it at 150 - 30 = 120. The regions stop at 119
// and start at 121, which leaves the two rows beside the edge unchecked, as they may be blended.
// In the Reveal cases the old look's far edge moves instead, so the new look grows from the named
// side's opposite or the side itself as the table shows.
TEST(TransitionCompositor, SlidesMoveTheLooksByTheirProgress) {
    // Regions in layer coordinates (x0, y0, x1, y1) and the colour each must show.
    struct Region {
        int x0, y0, x1, y1;
        Rgba colour;
    };
    struct Case {
        TransitionType type;
        TransitionSubtype subtype;
        double progress;
        std::vector<Region> regions;
    };
    const Case cases[] = {
        // The new look comes in from the right over the old, which stays.
        {TransitionType::MoveIn, TransitionSubtype::FromRight, 0.5, {{0, 0, 49, kH, kRed}, {51, 0, kW, kH, kBlue}}},
        {TransitionType::MoveIn, TransitionSubtype::FromLeft, 0.3, {{0, 0, 29, kH, kBlue}, {31, 0, kW, kH, kRed}}},
        {TransitionType::MoveIn, TransitionSubtype::FromTop, 0.2, {{0, 0, kW, 29, kBlue}, {0, 31, kW, kH, kRed}}},
        {TransitionType::MoveIn, TransitionSubtype::FromBottom, 0.2, {{0, 0, kW, 119, kRed}, {0, 121, kW, kH, kBlue}}},
        // The old look slides away towards the other side and uncovers the new one.
        {TransitionType::Reveal, TransitionSubtype::FromRight, 0.5, {{0, 0, 49, kH, kRed}, {51, 0, kW, kH, kBlue}}},
        {TransitionType::Reveal, TransitionSubtype::FromLeft, 0.3, {{0, 0, 29, kH, kBlue}, {31, 0, kW, kH, kRed}}},
        {TransitionType::Reveal, TransitionSubtype::FromTop, 0.6, {{0, 0, kW, 89, kBlue}, {0, 91, kW, kH, kRed}}},
        {TransitionType::Reveal, TransitionSubtype::FromBottom, 0.6, {{0, 0, kW, 59, kRed}, {0, 61, kW, kH, kBlue}}},
        {TransitionType::Push, TransitionSubtype::FromRight, 0.3, {{0, 0, 69, kH, kRed}, {71, 0, kW, kH, kBlue}}},
        {TransitionType::Push, TransitionSubtype::FromBottom, 0.5, {{0, 0, kW, 74, kRed}, {0, 76, kW, kH, kBlue}}},
    };
    for (const Case& c : cases) {
        Frame f(c.type, c.subtype, c.progress);
        for (const Region& r : c.regions)
            EXPECT_EQ(f.firstOther(r.colour, r.x0, r.y0, r.x1, r.y1), "")
                << name(c.type, c.subtype) << " at " << c.progress;
    }
}

// A wipe that only moved the boundary would pass the test above; the marked columns tell the two
// apart. At 0.5 a moving look is shifted by 50 pixels, so in a push from the right the old column
// 99 shows at 49 and the new column 0 at 50, while a look that stays keeps its column.
TEST(TransitionCompositor, SlidesMoveTheContentNotJustTheBoundary) {
    // Each look has one white column; at half progress it must be where the look has moved it.
    struct Case {
        TransitionType type;
        TransitionSubtype subtype;
        int beforeMark, afterMark;            // the white column of each look
        int beforeMarkShown, afterMarkShown;  // where each must appear, or -1 if covered
    };
    const Case cases[] = {
        {TransitionType::MoveIn, TransitionSubtype::FromRight, 10, 0, 10, 50},  // the old one stays
        {TransitionType::MoveIn, TransitionSubtype::FromLeft, 90, 99, 90, 49},
        {TransitionType::Reveal, TransitionSubtype::FromRight, 99, 90, 49, 90},  // the new one stays
        {TransitionType::Reveal, TransitionSubtype::FromLeft, 0, 10, 50, 10},
        {TransitionType::Push, TransitionSubtype::FromRight, 99, 0, 49, 50},    // both move
        {TransitionType::MoveIn, TransitionSubtype::FromRight, 70, 0, -1, 50},  // covered by the new one
    };
    const Rgba white{255, 255, 255, 255};
    // Paints a one-pixel white column over the full height of a solid look. The caller destroys
    // the result.
    auto marked = [](Rgba colour, int column) {
        cairo_surface_t* s = solid(kW, kH, colour);
        cairo_t* cr = cairo_create(s);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, column, 0, 1, kH);
        cairo_fill(cr);
        cairo_destroy(cr);
        return s;
    };
    for (const Case& c : cases) {
        // This screen is just as large as the layer and the frame is drawn at its origin, so
        // screen and layer coordinates agree.
        cairo_surface_t* screen = solid(kW, kH, kGreen);
        cairo_surface_t* before = marked(kRed, c.beforeMark);
        cairo_surface_t* after = marked(kBlue, c.afterMark);
        cairo_t* cr = cairo_create(screen);
        zv::drawTransitionFrame(cr, 0, 0, kW, kH, before, after, c.type, c.subtype, 0.5);
        cairo_destroy(cr);
        std::vector<int> shown;
        // The columns run the full height and these slides are sideways, so one row is enough.
        for (int x = 0; x < kW; ++x)
            if (near(pixel(screen, x, 70), white)) shown.push_back(x);
        std::vector<int> expected;
        // A covered column, marked -1, is left out. The rest is sorted because the scan above
        // finds columns from left to right: MoveIn from the left lists 90 and 49, but they are
        // found as 49 and 90.
        for (int x : {c.beforeMarkShown, c.afterMarkShown})
            if (x >= 0) expected.push_back(x);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(shown, expected) << name(c.type, c.subtype);
        cairo_surface_destroy(after);
        cairo_surface_destroy(before);
        cairo_surface_destroy(screen);
    }
}

TEST(TransitionCompositor, FadeMixesTheLooks) {
    for (double p : {0.25, 0.5, 0.75}) {
        Frame f(TransitionType::Fade, TransitionSubtype::FromTop, p);
        // At 0.25 the mix is red 191 and blue 64. Green must stay 0: the looks blend with each
        // other, and the backdrop may not shine through on the way.
        Rgba mix{int(std::lround(255 * (1 - p))), 0, int(std::lround(255 * p)), 255};
        EXPECT_EQ(f.firstOther(mix), "") << p;
    }
}

TEST(TransitionCompositor, ALayerNeverShownBeforeShowsWhatLiesBeneath) {
    for (TransitionType t : kAllTypes) {
        Frame start(t, TransitionSubtype::FromRight, 0, false);
        EXPECT_EQ(start.firstOther(kGreen), "") << zv::transitionTypeName(t);
    }
    // With no old look, the half not yet reached by the new one still shows the green screen.
    Frame sliding(TransitionType::MoveIn, TransitionSubtype::FromRight, 0.5, false);
    EXPECT_EQ(sliding.firstOther(kGreen, 0, 0, 49, kH), "");
    EXPECT_EQ(sliding.firstOther(kBlue, 51, 0, kW, kH), "");
    Frame fading(TransitionType::Fade, TransitionSubtype::FromRight, 0.5, false);
    // The new look at half opacity over green gives about 128 of each.
    EXPECT_EQ(fading.firstOther({0, 128, 128, 255}), "");
    for (TransitionType t : {TransitionType::Suck, TransitionType::CurlUp}) {
        Frame f(t, TransitionSubtype::FromBottom, 0.5, false);
        // Even without an old look to bend or shrink, the new one must appear, and nothing may be
        // drawn in the old colour.
        EXPECT_EQ(f.count(kRed), 0) << zv::transitionTypeName(t);
        EXPECT_GT(f.count(kBlue), 0) << zv::transitionTypeName(t);
    }
}

// At progress 0.6 the mean position of the red pixels shows which way the old look is drawn. For
// the bottom edge it must lie in the lower half and within 10 pixels of the centre line.
TEST(TransitionCompositor, SuckDrawsTheOldLookTowardsTheSubtypesEdge) {
    struct Case {
        TransitionSubtype subtype;
        double minX, maxX, minY, maxY;  // where the old look's middle must lie at mid-progress
    };
    const Case cases[] = {
        {TransitionSubtype::FromBottom, 40, 60, 75, kH},
        {TransitionSubtype::FromTop, 40, 60, 0, 75},
        {TransitionSubtype::FromRight, 50, kW, 65, 85},
        {TransitionSubtype::FromLeft, 0, 50, 65, 85},
    };
    for (const Case& c : cases) {
        std::string what = name(TransitionType::Suck, c.subtype);
        Frame f(TransitionType::Suck, c.subtype, 0.6);
        int red = f.count(kRed), blue = f.count(kBlue);
        // More than 300 of the 15000 layer pixels must still be red, and more than half of them
        // already blue.
        EXPECT_GT(red, kW * kH / 50) << what;
        EXPECT_GT(blue, kW * kH / 2) << what;
        // The two counts fill the layer exactly, so there are no blended pixels and no gaps where
        // the green shows.
        EXPECT_EQ(red + blue, kW * kH) << what << ": only whole pixels of either look";
        double cx, cy;
        f.centroid(kRed, cx, cy);
        EXPECT_TRUE(cx >= c.minX && cx <= c.maxX && cy >= c.minY && cy <= c.maxY) << what << " at " << cx << "," << cy;
    }
    // The old look shrinks as the progress runs, and is all but gone just before the end.
    int last = kW * kH;
    // The red area must fall at each step, starting from the full layer, and end below 150 pixels
    // at 0.95.
    for (double p : {0.2, 0.4, 0.6, 0.8, 0.95}) {
        int red = Frame(TransitionType::Suck, TransitionSubtype::FromBottom, p).count(kRed);
        EXPECT_LT(red, last) << p;
        last = red;
    }
    EXPECT_LT(last, kW * kH / 100);
}

// Three things are followed as the page turns: the old look shrinks at each step, the new one is
// visible from the first, and the grey back of the page covers at least a given area.
TEST(TransitionCompositor, CurlUpTurnsThePageFromTheBottomUp) {
    struct Case {
        double progress;
        int minPaper;  // pixels of the page's curled-over back: light grey, neither look's colour
    };
    int last = kW * kH;
    // The least area of the back rises from 20 pixels to 750 and 1500, then falls to 375 at 0.8,
    // when much of the page may have left the layer.
    for (Case c : {Case{0.2, 20}, Case{0.4, kW * kH / 20}, Case{0.6, kW * kH / 10}, Case{0.8, kW * kH / 40}}) {
        Frame f(TransitionType::CurlUp, TransitionSubtype::FromBottom, c.progress);
        int red = f.count(kRed), blue = f.count(kBlue);
        EXPECT_GT(blue, 0) << c.progress;
        EXPECT_LT(red, last) << c.progress;
        last = red;
        int paper = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                Rgba p = f.at(x, y);
                // Grey means nearly equal channels, and bright enough: red, blue and green each
                // have channels 255 apart, so none of them counts.
                paper += p.r > 140 && std::abs(p.r - p.g) < 12 && std::abs(p.g - p.b) < 12;
            }
        EXPECT_GE(paper, c.minPaper) << c.progress;
    }
    Frame mid(TransitionType::CurlUp, TransitionSubtype::FromBottom, 0.4);
    // At 0.4 the top five rows must still be all red and, below, the bottom five all blue, which
    // fixes the direction of the turn.
    EXPECT_EQ(mid.firstOther(kRed, 0, 0, kW, 5), "") << "the top stays flat at first";
    EXPECT_EQ(mid.firstOther(kBlue, 0, kH - 5, kW, kH), "") << "the bottom is uncovered first";
}

}  // namespace
