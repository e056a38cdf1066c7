// The opaque box lets the frame plan skip drawing what lies under a transition. A frame drawn over a
// backdrop that was left undrawn under the box must therefore equal the same frame drawn over the whole
// backdrop, for every kind, side, progress and pair of looks.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/animation/TransitionCompositor.h"

namespace {

using zv::PixelBox;
using zv::TransitionSubtype;
using zv::TransitionType;

constexpr int kW = 61, kH = 89;  // odd, so that halves and strips round
constexpr int kX = 3, kY = 5;    // where the layer lies on the target
constexpr int kTargetW = kW + 7, kTargetH = kH + 9;

// Noise, opaque, or with see-through bands (alpha below a half) in an ARGB32 look.
cairo_surface_t* look(cairo_format_t format, std::uint32_t seed, bool holes, int w = kW, int h = kH) {
    cairo_surface_t* s = cairo_image_surface_create(format, w, h);
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    std::uint32_t x = 0x9E3779B9u ^ seed;
    for (int y = 0; y < h; ++y)
        for (int i = 0; i < w; ++i) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            std::uint32_t a = holes && (i / 6 + y / 4) % 3 == 0 ? (x >> 24) & 0x7F : 255;
            std::uint32_t r = ((x >> 16) & 255) * a / 255, g = ((x >> 8) & 255) * a / 255, b = (x & 255) * a / 255;
            std::uint32_t alpha = format == CAIRO_FORMAT_RGB24 ? 255 : a;
            reinterpret_cast<std::uint32_t*>(data + size_t(y) * stride)[i] = alpha << 24 | r << 16 | g << 8 | b;
        }
    cairo_surface_mark_dirty(s);
    return s;
}

struct Surface {
    cairo_surface_t* s;
    explicit Surface(cairo_surface_t* surface) : s(surface) {}
    ~Surface() {
        if (s) cairo_surface_destroy(s);
    }
    Surface(Surface&& other) noexcept : s(other.s) { other.s = nullptr; }
    Surface& operator=(Surface&&) = delete;
};

std::uint32_t* row(cairo_surface_t* s, int y) {
    return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s) +
                                            size_t(y) * cairo_image_surface_get_stride(s));
}

// The frame over the backdrop; with `culled`, the backdrop under the box is something else, as a
// framebuffer holds whatever an earlier frame left there.
Surface frame(cairo_surface_t* before, cairo_surface_t* after, TransitionType type, TransitionSubtype subtype,
              double progress, const PixelBox& box, bool culled) {
    Surface target(look(CAIRO_FORMAT_ARGB32, 7, true, kTargetW, kTargetH));
    if (culled) {
        cairo_surface_flush(target.s);
        for (int y = box.y0; y < box.y1; ++y)
            for (int x = box.x0; x < box.x1; ++x) row(target.s, kY + y)[kX + x] ^= 0x00FFFFFFu;
        cairo_surface_mark_dirty(target.s);
    }
    cairo_t* cr = cairo_create(target.s);
    zv::drawTransitionFrame(cr, kX, kY, kW, kH, before, after, type, subtype, progress);
    cairo_destroy(cr);
    cairo_surface_flush(target.s);
    return target;
}

// Where two frames differ first, or "" when they are the same.
std::string firstDifference(cairo_surface_t* a, cairo_surface_t* b) {
    for (int y = 0; y < kTargetH; ++y)
        if (std::memcmp(row(a, y), row(b, y), kTargetW * 4) != 0)
            for (int x = 0; x < kTargetW; ++x)
                if (row(a, y)[x] != row(b, y)[x])
                    return "layer pixel (" + std::to_string(x - kX) + ", " + std::to_string(y - kY) + ")";
    return "";
}

struct Kind {
    TransitionType type;
    const char* name;
};
const Kind kKinds[] = {{TransitionType::MoveIn, "moveIn"}, {TransitionType::Reveal, "reveal"},
                       {TransitionType::Push, "push"},     {TransitionType::Fade, "fade"},
                       {TransitionType::Suck, "suck"},     {TransitionType::CurlUp, "curl"}};
const TransitionSubtype kSubtypes[] = {TransitionSubtype::FromLeft, TransitionSubtype::FromRight,
                                       TransitionSubtype::FromTop, TransitionSubtype::FromBottom};
const double kProgress[] = {0, 0.04, 0.25, 0.5, 0.62, 0.75, 0.97, 1};

TEST(TransitionOpaqueBox, ClaimsOnlyPixelsTheFrameDrawsOpaque) {
    Surface opaqueOld(look(CAIRO_FORMAT_RGB24, 1, false)), holedOld(look(CAIRO_FORMAT_ARGB32, 2, true));
    Surface opaqueNew(look(CAIRO_FORMAT_RGB24, 3, false)), holedNew(look(CAIRO_FORMAT_ARGB32, 4, true));
    struct Looks {
        const char* name;
        cairo_surface_t* before;
        cairo_surface_t* after;
    };
    const Looks pairs[] = {{"opaque/opaque", opaqueOld.s, opaqueNew.s}, {"none/opaque", nullptr, opaqueNew.s},
                           {"holed/opaque", holedOld.s, opaqueNew.s},   {"opaque/holed", opaqueOld.s, holedNew.s},
                           {"none/holed", nullptr, holedNew.s},         {"holed/holed", holedOld.s, holedNew.s}};
    int claimed = 0;
    for (const Kind& kind : kKinds)
        for (TransitionSubtype subtype : kSubtypes)
            for (double p : kProgress)
                for (const Looks& looks : pairs) {
                    PixelBox box = zv::transitionOpaqueBox(kW, kH, looks.before, looks.after, kind.type, subtype, p);
                    std::string what = std::string(kind.name) + " " + std::string(zv::transitionSubtypeName(subtype)) +
                                       " at " + std::to_string(p) + ", " + looks.name;
                    ASSERT_TRUE(box.empty() || (box.x0 >= 0 && box.y0 >= 0 && box.x1 <= kW && box.y1 <= kH)) << what;
                    if (box.empty()) continue;
                    ++claimed;
                    Surface whole = frame(looks.before, looks.after, kind.type, subtype, p, box, false);
                    Surface culled = frame(looks.before, looks.after, kind.type, subtype, p, box, true);
                    std::string diff = firstDifference(whole.s, culled.s);
                    EXPECT_EQ(diff, "") << what << ": the box claims a pixel that shows what lies beneath";
                }
    EXPECT_GT(claimed, 0);
}

// Two opaque looks cover the whole rectangle in every kind, which is what spares the frame plan
// drawing the screen beneath a screen's transition.
TEST(TransitionOpaqueBox, TwoOpaqueLooksClaimTheWholeRectangle) {
    Surface before(look(CAIRO_FORMAT_RGB24, 1, false)), after(look(CAIRO_FORMAT_RGB24, 3, false));
    for (const Kind& kind : kKinds)
        for (TransitionSubtype subtype : kSubtypes)
            for (double p : kProgress) {
                PixelBox box = zv::transitionOpaqueBox(kW, kH, before.s, after.s, kind.type, subtype, p);
                EXPECT_TRUE(box.x0 == 0 && box.y0 == 0 && box.x1 == kW && box.y1 == kH)
                    << kind.name << " " << zv::transitionSubtypeName(subtype) << " at " << p;
            }
}

}  // namespace
