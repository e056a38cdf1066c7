/*
 * Checks text layout against pango and by looking at drawn pixels. TextLayout is watched through
 * the serial of its pango layout, which shows whether setting equal values causes new work.
 * LongTextLayout is held against a single pango layout of the same text, font and width, by line
 * count, height and the character under a point. It is then drawn onto cairo images to see which
 * lines appear and where a colour attribute falls.
 */
#include <gtest/gtest.h>

#include "TestPlatform.h"
#include "platform/graphics/CairoHandles.h"
#include "platform/graphics/LongTextLayout.h"
#include "platform/graphics/TextContext.h"
#include "platform/graphics/TextLayout.h"

using namespace zv;

namespace {

// The separator follows the last line too, so with "\n" pango counts one more, empty line:
// `lines(40)` lays out as 41.
std::string lines(int n, const char* separator = "\n") {
    std::string text;
    for (int i = 0; i < n; ++i) text += "Line " + std::to_string(i) + separator;
    return text;
}

// Any pixel that is not zero counts, faint antialiased edges included, so the surface must have
// started out fully transparent.
bool rowHasInk(cairo_surface_t* surface, int y) {
    for (int x = 0; x < cairo_image_surface_get_width(surface); ++x) {
        if (zvtest::pixelAt(surface, x, y) != 0) return true;
    }
    return false;
}

// The same text as one pango layout, to hold the paragraph layout against.
PangoLayoutHandle wholeLayout(PangoContext* context, const std::string& text, double width) {
    // The font, wrap mode and width must match what the tests give LongTextLayout, or the lines
    // would break elsewhere. Pango takes the width in its own units, 1024 to one: 200 becomes
    // 204800.
    PangoLayoutHandle layout(pango_layout_new(context));
    PangoFontDescriptionHandle font = Font::named("Verdana", 15).description();
    pango_layout_set_font_description(layout.get(), font.get());
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    pango_layout_set_width(layout.get(), static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
    return layout;
}

}  // namespace

TEST(TextLayout, LaysOutOnlyWhenSomethingChanged) {
    TextLayout layout;
    layout.setFont(Font::named("Verdana", 15));
    layout.setWidth(300);
    layout.setText(lines(50));
    // Pango changes the serial whenever the layout is changed, so an equal serial later means that
    // the repeated setters left it alone. The second `lines(50)` is a new string with equal
    // content, so the text has to be compared by value.
    guint serial = pango_layout_get_serial(layout.layout());
    layout.setFont(Font::named("Verdana", 15));
    layout.setWidth(300);
    layout.setText(lines(50));
    EXPECT_EQ(pango_layout_get_serial(layout.layout()), serial);
    // A real change must still get through; without this step, setters that ignored every later
    // call would pass.
    layout.setWidth(200);
    EXPECT_NE(pango_layout_get_serial(layout.layout()), serial);
}

TEST(LongTextLayout, SameLinesAsOneLayoutOfTheWholeText) {
    std::string wrapping =
        "A paragraph long enough to wrap over more than one line of the layout, twice over at least.";
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"lines", lines(40)},
        {"wrapped paragraphs and blank lines", wrapping + "\n\n" + wrapping + "\n" + wrapping},
        {"CR LF, CR and the paragraph separator", lines(5, "\r\n") + lines(5, "\r") + lines(5, "\xE2\x80\xA9")},
        {"ends with a line break", "Last\n"},
        {"empty", ""},
    };
    PangoContextHandle context = makeTextContext();
    for (const auto& c : cases) {
        LongTextLayout layout;
        layout.setFont(Font::named("Verdana", 15));
        layout.setWidth(200);
        layout.setText(c.text);
        PangoLayoutHandle whole = wholeLayout(context.get(), c.text, 200);
        int w = 0, h = 0;
        pango_layout_get_size(whole.get(), &w, &h);
        EXPECT_EQ(layout.lineCount(), pango_layout_get_line_count(whole.get())) << c.what;
        // The allowance grows with the number of lines: 0.41 for 41 of them.
        EXPECT_NEAR(layout.height(), static_cast<double>(h) / PANGO_SCALE, 0.01 * layout.lineCount()) << c.what;
        // The character under a point is the same.
        for (double y = -4; y < layout.height() + 8; y += 7) {
            // 230 lies past the wrap width of 200, and y runs from above the text to below it, so
            // misses are tested as well. Pango still sets an index for a point outside, hence the
            // -1 chosen by `inside`.
            for (double x : {2.0, 37.0, 150.0, 230.0}) {
                int index = 0, trailing = 0;
                bool inside = pango_layout_xy_to_index(whole.get(), static_cast<int>(x * PANGO_SCALE),
                                                       static_cast<int>(y * PANGO_SCALE), &index, &trailing);
                ASSERT_EQ(layout.indexAt(x, y), inside ? index : -1) << c.what << " at " << x << ", " << y;
            }
        }
    }
}

TEST(LongTextLayout, DrawsOnlyTheLinesInTheBand) {
    LongTextLayout layout;
    layout.setFont(Font::named("Verdana", 15));
    layout.setWidth(300);
    layout.setText(lines(100));
    // The average serves as every line's height because the text has one font and its short lines
    // do not wrap.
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

TEST(LongTextLayout, AttributesLandInTheirParagraph) {
    LongTextLayout layout;
    layout.setFont(Font::named("Verdana", 15));
    layout.setWidth(300);
    std::string text = lines(10);
    layout.setText(text);
    // Attribute positions are byte offsets into the whole text, not into a paragraph. Each line
    // takes 7 bytes with its break, so this is 49, and the range ends before byte 55.
    size_t begin = text.find("Line 7");
    PangoAttrListHandle attributes(pango_attr_list_new());
    PangoAttribute* red = pango_attr_foreground_new(0xFFFF, 0, 0);
    red->start_index = static_cast<guint>(begin);
    red->end_index = static_cast<guint>(begin + 6);
    // The list takes ownership of the attribute, so it is not freed here.
    pango_attr_list_insert(attributes.get(), red);
    layout.setAttributes(std::move(attributes));
    double lineHeight = layout.height() / layout.lineCount();
    CairoSurface surface = CairoSurface::image(CAIRO_FORMAT_RGB24, 300, static_cast<int>(layout.height()) + 1);
    CairoContext cr = makeContext(surface);
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    layout.drawLines(cr.get(), 0, 0, 0, layout.height());
    cairo_surface_flush(surface.get());
    auto redRows = [&](int line) {
        int count = 0;
        for (int y = static_cast<int>(line * lineHeight); y < static_cast<int>((line + 1) * lineHeight); ++y) {
            for (int x = 0; x < 300; ++x) {
                unsigned p = zvtest::pixelAt(surface.get(), x, y);
                // White text has high blue and the black background has low red, so neither is
                // counted.
                if (((p >> 16) & 0xFF) > 200 && (p & 0xFF) < 60) ++count;
            }
        }
        return count;
    };
    EXPECT_GT(redRows(7), 20);
    EXPECT_EQ(redRows(6), 0);
    EXPECT_EQ(redRows(8), 0);
}
