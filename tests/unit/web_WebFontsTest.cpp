/*
 * Checks which installed face a CSS family list gets, how text is measured, and how shaped texts
 * are cached and painted. Tests make a WebFonts of their own, so its cache and its textsShaped()
 * count start empty, then ask create() for a font and pass that font back in to measure or draw.
 * Drawings are compared byte for byte as cairo image surfaces, flushed before their bytes are
 * read.
 */
#include <gtest/gtest.h>

#include <pango/pangocairo.h>

#include <cstring>
#include <string>

#include "platform/graphics/CairoHandles.h"
#include "platform/graphics/TextContext.h"
#include "platform/web/WebFonts.h"

using namespace zv;

// The families the platform's fonts hold stand in for every CSS family, whatever else is installed.
TEST(WebFonts, CssFamiliesBecomeInstalledFonts) {
    WebFonts fonts;
    // A name that is not one of the platform's faces is passed over for the next: in "Verdana,
    // sans-serif" the second name decides. When no name in the list is known, as with "NoSuchFace"
    // or " , ,", the serif face is the fallback.
    struct Case {
        const char* css;
        const char* family;
    } cases[] = {
        {"serif", "DejaVu Serif"},
        {"sans-serif", "DejaVu Sans"},
        {"monospace", "DejaVu Sans Mono"},
        {"\"DejaVu Serif\", Georgia, serif", "DejaVu Serif"},
        {"Georgia, 'Times New Roman', serif", "DejaVu Serif"},
        {"Verdana, sans-serif", "DejaVu Sans"},
        {"dejavu sans mono", "DejaVu Sans Mono"},
        {"system-ui", "DejaVu Sans"},
        {"NoSuchFace", "DejaVu Serif"},
        {"", "DejaVu Serif"},
        {" , ,", "DejaVu Serif"},
        // Faces other font packages install are not the platform's.
        {"'Liberation Sans', sans-serif", "DejaVu Sans"},
        {"Noto Sans Mono, monospace", "DejaVu Sans Mono"},
        {"cursive", "DejaVu Serif"},
        {"fantasy", "DejaVu Sans"},
    };
    for (const auto& c : cases) EXPECT_EQ(fonts.familyFor(c.css), c.family) << c.css;
}

TEST(WebFonts, MetricsAndWidthsInWholePoints) {
    WebFonts fonts;
    auto regular = fonts.create("serif", {.size = 16});
    auto bold = fonts.create("serif", {.size = 16, .weight = 700});
    auto large = fonts.create("serif", {.size = 32});
    EXPECT_GT(regular->ascent, 10);
    EXPECT_GT(regular->descent, 2);
    EXPECT_LT(regular->xHeight, regular->ascent);
    EXPECT_GT(fonts.textWidth(*bold, "Quorin Castle"), fonts.textWidth(*regular, "Quorin Castle"));
    // If both widths are rounded to whole points, an error of less than 1 in the smaller one
    // doubles to less than 2, hence the tolerance.
    EXPECT_NEAR(fonts.textWidth(*large, "Quorin Castle"), 2 * fonts.textWidth(*regular, "Quorin Castle"), 2);
    EXPECT_EQ(fonts.textWidth(*regular, ""), 0);
}

TEST(WebFonts, TextIsShapedOnceAndDrawsTheSameFromTheCache) {
    auto draw = [](WebFonts& fonts, const WebFont& font, const char* text) {
        auto surface = CairoSurface::image(CAIRO_FORMAT_ARGB32, 160, 40);
        auto cr = makeContext(surface);
        cairo_scale(cr.get(), 2, 2);
        fonts.drawText(cr.get(), font, text, 3, 14);
        cairo_surface_flush(surface.get());
        const unsigned char* data = cairo_image_surface_get_data(surface.get());
        // Four bytes a pixel and a width of 160 leave no padding between rows, so the 160 * 40 * 4
        // = 25,600 bytes are the whole picture; the copy outlives the surface.
        return std::string(reinterpret_cast<const char*>(data), 160 * 40 * 4);
    };
    WebFonts fonts;
    auto regular = fonts.create("serif", {.size = 16, .underline = true});
    std::string first = draw(fonts, *regular, "Keep");
    // An untouched surface is all zero bytes; without this check two blank pictures would pass as
    // equal below.
    EXPECT_NE(first, std::string(first.size(), '\0'));
    EXPECT_EQ(fonts.textsShaped(), 1u);
    EXPECT_EQ(draw(fonts, *regular, "Keep"), first);  // the next frame
    EXPECT_EQ(fonts.textsShaped(), 1u);
    // The underline adds nothing to the width, and a cached text measures as one shaped by a fresh
    // WebFonts does. The temporaries live until the whole comparison is done.
    EXPECT_EQ(fonts.textWidth(*regular, "Keep"),
              WebFonts().textWidth(*WebFonts().create("serif", {.size = 16}), "Keep"));

    // A font made where a dropped one was is another font: its texts are shaped anew.
    regular.reset();
    // The old font is freed first, so this one may get its address: a cache keyed by address alone
    // would draw the old underlined glyphs.
    auto bold = fonts.create("serif", {.size = 16, .weight = 700});
    EXPECT_NE(draw(fonts, *bold, "Keep"), first);
    EXPECT_EQ(fonts.textsShaped(), 2u);
}

TEST(WebFonts, KeepsAtMostItsBoundOfShapedTexts) {
    WebFonts fonts;
    auto font = fonts.create("serif", {.size = 12});
    auto surface = CairoSurface::image(CAIRO_FORMAT_ARGB32, 8, 8);
    auto cr = makeContext(surface);
    // A hundred distinct words past the bound, so that the earliest have to make room.
    const std::size_t words = WebFonts::kShapedTexts + 100;
    for (std::size_t i = 0; i < words; ++i) fonts.drawText(cr.get(), *font, "w" + std::to_string(i), 0, 10);
    EXPECT_EQ(fonts.textsShaped(), words);
    fonts.drawText(cr.get(), *font, "w" + std::to_string(words - 1), 0, 10);  // the latest is kept
    EXPECT_EQ(fonts.textsShaped(), words);
    fonts.drawText(cr.get(), *font, "w0", 0, 10);  // the first was dropped for room
    EXPECT_EQ(fonts.textsShaped(), words + 1);
}

TEST(WebFonts, GlyphsDrawAsPangoDrawsTheText) {
    // The words are drawn from their shaped glyphs, straight with cairo: pixel for pixel as pango
    // draws the same text, at any scale.
    WebFonts fonts;
    for (const char* css : {"serif", "sans-serif", "monospace"}) {
        auto font = fonts.create(css, {.size = 15, .italic = std::string_view(css) == "serif"});
        for (double scale : {1.0, 2.0, 3.0}) {
            auto ours = CairoSurface::image(CAIRO_FORMAT_ARGB32, 300, 60);
            auto theirs = CairoSurface::image(CAIRO_FORMAT_ARGB32, 300, 60);
            const char* text = "Quorin – fi ffl AVA → 1337";
            {
                auto cr = makeContext(ours);
                cairo_scale(cr.get(), scale, scale);
                fonts.drawText(cr.get(), *font, text, 2.5, 14);
            }
            {
                // A context as the web view's: one point a unit, unhinted, grey antialiasing.
                PangoContextHandle context = makeTextContext();
                PangoLayoutHandle layout(pango_layout_new(context.get()));
                pango_layout_set_font_description(layout.get(), font->description.get());
                pango_layout_set_text(layout.get(), text, -1);
                auto cr = makeContext(theirs);
                cairo_scale(cr.get(), scale, scale);
                // drawText takes the baseline, pango_cairo_show_layout the layout's top left
                // corner, so the baseline's distance from the top is taken off. It comes in pango
                // units, 1024 to a point: 13312 units would be 13 points and put the top at y = 1.
                cairo_move_to(cr.get(), 2.5, 14 - pango_layout_get_baseline(layout.get()) / double(PANGO_SCALE));
                pango_cairo_show_layout(cr.get(), layout.get());
            }
            cairo_surface_flush(ours.get());
            cairo_surface_flush(theirs.get());
            size_t bytes = size_t(cairo_image_surface_get_stride(ours.get())) * 60;
            EXPECT_EQ(0, std::memcmp(cairo_image_surface_get_data(ours.get()),
                                     cairo_image_surface_get_data(theirs.get()), bytes))
                << css << " at " << scale;
        }
    }
}

// Guide pages in any of the scripts the app must show draw real glyphs in every generic family.
TEST(WebFonts, EveryScriptHasGlyphsInEveryFamily) {
    WebFonts fonts;
    const char* texts[] = {"奎林城堡旧港口", "クオリン城のひらがな", "콰린 성채와 항구",
                           "قلعة كورين",     "מבצר קורין",           "Κάστρο Замок"};
    for (const char* css : {"serif", "sans-serif", "monospace", "Georgia, serif", "cursive"}) {
        // A bold face can be a font file of its own with other coverage, so both weights are
        // tried.
        for (int weight : {400, 700}) {
            auto font = fonts.create(css, {.size = 15, .weight = weight});
            for (const char* text : texts)
                EXPECT_TRUE(fonts.glyphWidth(*font, text)) << css << " " << weight << ": " << text;
        }
    }
}
