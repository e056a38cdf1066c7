#pragma once
// The fonts every text is drawn in. The platform keeps a fontconfig configuration of its own that
// sees only the font folders the set-up installs: DejaVu for Latin, Greek, Cyrillic, Arabic and
// Hebrew, and Droid Sans Fallback for Chinese, Japanese and Korean. Other fonts a machine happens to
// have change nothing, and the generic families (sans-serif, serif, monospace, ...) name those fonts.
#include <fontconfig/fontconfig.h>
#include <pango/pango.h>

#include <string>

namespace zv {

// The configuration, made on first use; nullptr when none of its fonts is installed, and then
// fontconfig's own configuration serves instead.
FcConfig* platformFontConfig();
// The font map of the calling thread on that configuration (pango's font maps are not shared
// between threads); never released, like pango's own default map.
PangoFontMap* platformFontMap();
// A font map of its own on that configuration, for texts made on one thread and used on another
// (one thread at a time); the caller owns the reference.
PangoFontMap* newPlatformFontMap();
// The family that `family` (a generic name, or any face's name) is drawn in.
std::string resolvedFamily(const std::string& family);

}  // namespace zv
