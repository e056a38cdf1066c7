#include "platform/graphics/FontConfiguration.h"

#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

namespace zv {
namespace {

// Only these folders, as Debian's fonts-dejavu-core, fonts-dejavu-extra and fonts-droid-fallback
// install them. The caches are fontconfig's usual ones, so a start does not scan the fonts again.
// The other generic names become the three main ones first; then any family that is not there
// (Verdana, Georgia) falls back to sans-serif, and each main one lists a face for every script the
// app must draw, in order.
constexpr const char* kConfiguration = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <dir>/usr/share/fonts-droid-fallback/truetype</dir>
  <cachedir>/var/cache/fontconfig</cachedir>
  <cachedir prefix="xdg">fontconfig</cachedir>

  <alias binding="same"><family>cursive</family><prefer><family>serif</family></prefer></alias>
  <alias binding="same"><family>fantasy</family><prefer><family>sans-serif</family></prefer></alias>
  <alias binding="same"><family>system-ui</family><prefer><family>sans-serif</family></prefer></alias>
  <alias binding="same"><family>Sans</family><prefer><family>sans-serif</family></prefer></alias>
  <alias binding="same"><family>Serif</family><prefer><family>serif</family></prefer></alias>
  <alias binding="same"><family>Monospace</family><prefer><family>monospace</family></prefer></alias>

  <match target="pattern">
    <test qual="all" name="family" compare="not_eq"><string>sans-serif</string></test>
    <test qual="all" name="family" compare="not_eq"><string>serif</string></test>
    <test qual="all" name="family" compare="not_eq"><string>monospace</string></test>
    <edit name="family" mode="append_last"><string>sans-serif</string></edit>
  </match>

  <alias binding="same"><family>sans-serif</family>
    <prefer><family>DejaVu Sans</family><family>Droid Sans Fallback</family></prefer></alias>
  <alias binding="same"><family>serif</family>
    <prefer><family>DejaVu Serif</family><family>DejaVu Sans</family><family>Droid Sans Fallback</family></prefer></alias>
  <alias binding="same"><family>monospace</family>
    <prefer><family>DejaVu Sans Mono</family><family>DejaVu Sans</family><family>Droid Sans Fallback</family></prefer></alias>
</fontconfig>
)";

FcConfig* makeConfiguration() {
    FcConfig* config = FcConfigCreate();
    if (!config) return nullptr;
    bool loaded = FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kConfiguration), FcTrue) &&
                  FcConfigBuildFonts(config);
    FcFontSet* fonts = loaded ? FcConfigGetFonts(config, FcSetSystem) : nullptr;
    if (!fonts || fonts->nfont == 0) {
        FcConfigDestroy(config);
        return nullptr;
    }
    return config;
}

}  // namespace

FcConfig* platformFontConfig() {
    static FcConfig* const config = [] {
        FcConfig* made = makeConfiguration();
        // Pango's font maps start fontconfig's own set-up (FcInit, every system font's cache) on a
        // thread of theirs and wait for it before the first text; with ours current, that finds it
        // done. Fontconfig keeps its own reference.
        if (made) FcConfigSetCurrent(made);
        return made;
    }();
    return config;
}

PangoFontMap* newPlatformFontMap() {
    FcConfig* config = platformFontConfig();
    if (!config) return pango_cairo_font_map_new();
    PangoFontMap* made = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(made), config);
    return made;
}

PangoFontMap* platformFontMap() {
    thread_local PangoFontMap* const map = [] {
        if (!platformFontConfig()) return pango_cairo_font_map_get_default();
        return newPlatformFontMap();
    }();
    return map;
}

std::string resolvedFamily(const std::string& family) {
    std::string resolved = "DejaVu Sans";
    FcConfig* config = platformFontConfig();
    // Built, not parsed: fontconfig's name syntax would read "sans-serif" as "sans" at size "serif".
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return resolved;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
        FcChar8* name = nullptr;
        if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name)
            resolved = reinterpret_cast<const char*>(name);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return resolved;
}

}  // namespace zv
