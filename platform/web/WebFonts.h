#pragma once
// Fonts for web pages. A CSS font-family list becomes one of the platform's families (its font
// configuration resolves the generic ones); text is measured and drawn with pango in point units,
// unhinted, so a page laid out once draws the same at every screen scale.
#include <cairo.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/CairoHandles.h"
#include "platform/web/FontText.h"
#include "platform/web/LruCache.h"
#include "platform/web/TextBatch.h"

namespace zv {

struct WebFontStyle {
    double size = 16;  // points
    int weight = 400;  // CSS weight, 100 to 900
    bool italic = false;
    bool underline = false;
    bool overline = false;
    bool lineThrough = false;
};

struct WebFont {
    // Unique among the fonts one WebFonts makes, so cached texts never outlive their font's identity.
    std::uint64_t id = 0;
    PangoFontDescriptionHandle description;
    WebFontStyle style;
    // Whole points, as the layout engine counts them.
    int ascent = 0;
    int descent = 0;
    int xHeight = 0;
    // Decoration lines, in points below (positive) or above the baseline.
    double lineThickness = 1;
    double underlineOffset = 1;
    double strikeOffset = -4;
};

// One thread at a time: fonts made while a page is read on a worker are used by the loop once the
// page is handed over. Each has a font map of its own, so no pango object is shared between them.
class WebFonts {
public:
    WebFonts();
    ~WebFonts();
    WebFonts(const WebFonts&) = delete;
    WebFonts& operator=(const WebFonts&) = delete;

    // The family to use for a CSS list such as `Georgia, "Times New Roman", serif`: its first
    // family the platform has, else its first generic family as the platform resolves it, else
    // `serif`'s.
    std::string familyFor(std::string_view cssFamilies);
    std::unique_ptr<WebFont> create(std::string_view cssFamilies, const WebFontStyle& style);

    // Width in whole points, rounded.
    int textWidth(const WebFont& font, std::string_view text);
    // `baseline` is the y of the text's baseline; decorations are drawn with the text.
    void drawText(cairo_t* cr, const WebFont& font, std::string_view text, double x, double baseline);
    // Adds the text's glyphs to `batch` instead, as drawText would place them; false, and nothing
    // added, for a text that drawText must draw itself (decorated, or with a character no font has).
    bool addText(TextBatch& batch, const WebFont& font, std::string_view text, double x, double baseline);
    // The exact width in points of a text that addText takes; nothing for one it does not.
    std::optional<double> glyphWidth(const WebFont& font, std::string_view text);

    // Texts are shaped once and kept for drawing again (the layout engine hands text over a word
    // at a time, every frame), and widths once for measuring again, the least recently used
    // dropped beyond these bounds.
    static constexpr std::size_t kShapedTexts = 4096;
    static constexpr std::size_t kMeasuredTexts = 1 << 16;
    // How many texts have been shaped for drawing, kept or since dropped.
    std::uint64_t textsShaped() const { return textsShaped_; }

private:
    using TextKey = FontText;
    using TextKeyHash = FontTextHash;
    // The glyphs of one font in a shaped text, placed from the text's start on its baseline.
    struct GlyphRun {
        CairoScaledFont font;
        std::vector<cairo_glyph_t> glyphs;
    };
    struct ShapedText {
        PangoLayoutHandle layout;
        double baseline = 0;  // points below the layout's top
        double width = 0;     // points
        // The glyphs to draw straight with cairo; empty when pango must draw the layout itself
        // (a character no font has, shown as a box).
        std::vector<GlyphRun> runs;
        bool plain = false;
    };

    std::string genericFamily(const std::string& generic);
    void setLayout(PangoLayout* layout, const WebFont& font, std::string_view text);
    const ShapedText& shaped(const WebFont& font, std::string_view text);
    // The glyphs of `layout`, whose first baseline lies `baseline` points below its top, placed from
    // the text's start on that baseline; false (and none) when a glyph is no font's.
    static bool glyphRuns(PangoLayout* layout, double baseline, std::vector<GlyphRun>& runs);

    struct FontMapRelease {
        void operator()(PangoFontMap* map) const { g_object_unref(map); }
    };
    std::unique_ptr<PangoFontMap, FontMapRelease> fontMap_;  // first made, last let go
    PangoContextHandle context_;
    PangoLayoutHandle layout_;  // for measuring
    std::uint64_t nextFontId_ = 1;
    LruCache<TextKey, ShapedText, TextKeyHash> shaped_{kShapedTexts};
    LruCache<TextKey, int, TextKeyHash> widths_{kMeasuredTexts};
    std::uint64_t textsShaped_ = 0;
    TextBatch scratch_;                                 // for drawText
    std::map<std::string, std::string> installedName_;  // lower case to the family's own spelling
    std::map<std::string, std::string> generics_;       // fontconfig's answers, asked once each
};

}  // namespace zv
