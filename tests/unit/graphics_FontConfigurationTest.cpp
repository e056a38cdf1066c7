// The platform's own fonts: every script the app must show draws with a real glyph, from the faces
// the set-up installs, whatever other fonts the machine has.
#include <gtest/gtest.h>

#include <pango/pangocairo.h>
#include <pango/pangofc-font.h>

#include <set>
#include <string>

#include "platform/graphics/FontConfiguration.h"
#include "platform/graphics/TextLayout.h"

using namespace zv;

namespace {

const struct Script {
    const char* name;
    const char* text;
} kScripts[] = {
    {"Latin", "Quorin Castle, côte d'Azur"},
    {"Greek and Cyrillic", "Κάστρο Замок"},
    {"Chinese", "奎林城堡旧港口"},
    {"Japanese", "クオリン城のひらがな"},
    {"Korean", "콰린 성채와 항구"},
    {"Arabic", "قلعة كورين"},
    {"Hebrew", "מבצר קורין"},
};

// The files of the faces pango chose for the text.
std::set<std::string> facesOf(PangoLayout* layout) {
    // A set, because a face usually serves several runs and its file needs checking once.
    std::set<std::string> files;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
        PangoGlyphItem* run = pango_layout_iter_get_run_readonly(iter);
        // A null run marks the end of a line. In a do-while, continue jumps to the condition, so
        // the iterator still moves on and the loop cannot stall here.
        if (!run || !PANGO_IS_FC_FONT(run->item->analysis.font)) continue;
        // The font keeps ownership of the pattern, and the pattern of the file name, so neither is
        // freed; the name is copied into the set while both are alive.
        FcPattern* pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(run->item->analysis.font));
        FcChar8* file = nullptr;
        if (FcPatternGetString(pattern, FC_FILE, 0, &file) == FcResultMatch)
            files.insert(reinterpret_cast<char*>(file));
    } while (pango_layout_iter_next_run(iter));
    pango_layout_iter_free(iter);
    return files;
}

}  // namespace

TEST(FontConfiguration, EveryScriptDrawsInTheInstalledFaces) {
    // Stops the test at once: without the configuration the checks below would only describe the
    // fonts of the machine.
    ASSERT_NE(platformFontConfig(), nullptr) << "the set-up's fonts are not installed";
    for (const char* family : {"Verdana", "DejaVu Sans", "serif", "monospace", "NoSuchFace"}) {
        for (const Script& script : kScripts) {
            TextLayout text;
            text.setFont(Font::named(family, 15));
            text.setText(script.text);
            // Pango counts the characters for which no font had a glyph. Zero must hold even for
            // NoSuchFace, so fallback has to cover each script from any starting family.
            EXPECT_EQ(pango_layout_get_unknown_glyphs_count(text.layout()), 0) << family << ", " << script.name;
            for (const std::string& file : facesOf(text.layout())) {
                // Checks the path and not the family name, since a face of the same name could
                // also be installed elsewhere.
                bool ours = file.starts_with("/usr/share/fonts/truetype/dejavu/") ||
                            file.starts_with("/usr/share/fonts-droid-fallback/");
                EXPECT_TRUE(ours) << family << ", " << script.name << ": " << file;
            }
        }
    }
}

// A generic name resolves alike in either case, as monospace and Monospace show. The word Mono
// inside another name does not select the fixed-width face: Liberation Mono and Noto Sans Mono are
// expected to become DejaVu Sans.
TEST(FontConfiguration, FamiliesResolveToTheNamedFaces) {
    struct Case {
        const char* family;
        const char* resolved;
    } cases[] = {
        {"sans-serif", "DejaVu Sans"},
        {"serif", "DejaVu Serif"},
        {"monospace", "DejaVu Sans Mono"},
        {"Sans", "DejaVu Sans"},
        {"Monospace", "DejaVu Sans Mono"},
        {"Verdana", "DejaVu Sans"},
        {"Liberation Mono", "DejaVu Sans"},
        {"Noto Sans Mono", "DejaVu Sans"},
        {"Droid Sans Fallback", "Droid Sans Fallback"},
    };
    for (const Case& c : cases) EXPECT_EQ(resolvedFamily(c.family), c.resolved) << c.family;
}
