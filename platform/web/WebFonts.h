#pragma once
// Fonts for web pages. A CSS font-family list becomes one installed family (fontconfig resolves
// the generic families); text is measured and drawn with pango in point units, unhinted, so a
// page laid out once draws the same at every screen scale.
#include <cairo.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/graphics/CairoHandles.h"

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

class WebFonts {
public:
    WebFonts();
    WebFonts(const WebFonts&) = delete;
    WebFonts& operator=(const WebFonts&) = delete;

    // The family to use for a CSS list such as `Georgia, "Times New Roman", serif`: its first
    // installed family, else its first generic family as fontconfig resolves it, else `serif`'s.
    std::string familyFor(std::string_view cssFamilies);
    std::unique_ptr<WebFont> create(std::string_view cssFamilies, const WebFontStyle& style);

    // Width in whole points, rounded.
    int textWidth(const WebFont& font, std::string_view text);
    // `baseline` is the y of the text's baseline; decorations are drawn with the text.
    void drawText(cairo_t* cr, const WebFont& font, std::string_view text, double x, double baseline);

private:
    std::string genericFamily(const std::string& generic);
    void setLayout(const WebFont& font, std::string_view text);

    PangoContextHandle context_;
    PangoLayoutHandle layout_;
    std::map<std::string, std::string> installedName_;  // lower case to the family's own spelling
    std::map<std::string, std::string> generics_;       // fontconfig's answers, asked once each
};

}  // namespace zv
