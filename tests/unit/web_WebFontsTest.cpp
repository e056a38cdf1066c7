#include <gtest/gtest.h>

#include "platform/web/WebFonts.h"

using namespace zv;

// The families that the project installs (fonts-dejavu-core) stand in for every CSS family.
TEST(WebFonts, CssFamiliesBecomeInstalledFonts) {
    WebFonts fonts;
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
    EXPECT_NEAR(fonts.textWidth(*large, "Quorin Castle"), 2 * fonts.textWidth(*regular, "Quorin Castle"), 2);
    EXPECT_EQ(fonts.textWidth(*regular, ""), 0);
}
