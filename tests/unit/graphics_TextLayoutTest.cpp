#include <gtest/gtest.h>

#include "TestPlatform.h"
#include "platform/graphics/CairoHandles.h"
#include "platform/graphics/TextLayout.h"

using namespace zv;

namespace {

std::string lines(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "Line " + std::to_string(i) + "\n";
    return text;
}

bool rowHasInk(cairo_surface_t* surface, int y) {
    for (int x = 0; x < cairo_image_surface_get_width(surface); ++x) {
        if (zvtest::pixelAt(surface, x, y) != 0) return true;
    }
    return false;
}

}  // namespace

TEST(TextLayout, LaysOutOnlyWhenSomethingChanged) {
    TextLayout layout;
    layout.setFont(Font::named("Verdana", 15));
    layout.setWidth(300);
    layout.setText(lines(50));
    double height = layout.height();
    guint serial = pango_layout_get_serial(layout.layout());
    layout.setFont(Font::named("Verdana", 15));
    layout.setWidth(300);
    layout.setText(lines(50));
    EXPECT_EQ(pango_layout_get_serial(layout.layout()), serial);
    layout.setWidth(200);
    EXPECT_NE(pango_layout_get_serial(layout.layout()), serial);
    EXPECT_EQ(layout.height(), height);  // short lines: no new wrapping
    EXPECT_EQ(layout.lineCount(), 51);
}

TEST(TextLayout, DrawsOnlyTheLinesInTheBand) {
    TextLayout layout;
    layout.setFont(Font::named("Verdana", 15));
    layout.setWidth(300);
    layout.setText(lines(100));
    double lineHeight = layout.height() / layout.lineCount();
    CairoSurface surface = CairoSurface::image(CAIRO_FORMAT_ARGB32, 300, static_cast<int>(layout.height()) + 1);
    CairoContext cr = makeContext(surface);
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    double top = 20 * lineHeight, bottom = 30 * lineHeight;
    layout.drawLines(cr.get(), 0, 0, top, bottom);
    cairo_surface_flush(surface.get());
    EXPECT_FALSE(rowHasInk(surface.get(), static_cast<int>(top - lineHeight)));
    EXPECT_TRUE(rowHasInk(surface.get(), static_cast<int>(top + lineHeight / 2)));
    EXPECT_TRUE(rowHasInk(surface.get(), static_cast<int>(bottom - lineHeight / 2)));
    EXPECT_FALSE(rowHasInk(surface.get(), static_cast<int>(bottom + lineHeight)));
}

TEST(TextLayout, IndexUnderAPointMatchesPango) {
    TextLayout layout;
    layout.setFont(Font::named("Verdana", 15));
    layout.setWidth(200);
    std::string text = lines(300) + "A last paragraph long enough to wrap over more than one line of the layout.";
    layout.setText(text);
    struct Case {
        double x, y;
    } cases[] = {{5, 5},    {30, 3000}, {150, layout.height() - 3}, {5, layout.height() - 25},
                 {250, 40}, {5, -4},    {5, layout.height() + 4}};
    for (const auto& c : cases) {
        int index = 0, trailing = 0;
        bool inside = pango_layout_xy_to_index(layout.layout(), static_cast<int>(c.x * PANGO_SCALE),
                                               static_cast<int>(c.y * PANGO_SCALE), &index, &trailing);
        EXPECT_EQ(layout.indexAt(c.x, c.y), inside ? index : -1) << c.x << ", " << c.y;
    }
}
