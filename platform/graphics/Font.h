#pragma once
// A font by family name and size in points; fontconfig picks a fallback for families it lacks.
#include <pango/pango.h>

#include <string>

#include "platform/graphics/CairoHandles.h"

namespace zv {

struct Font {
    std::string family = "DejaVu Sans";
    double size = 17;
    bool bold = false;

    static Font named(std::string family, double size) { return {std::move(family), size, false}; }
    static Font system(double size) { return {"DejaVu Sans", size, false}; }
    static Font boldSystem(double size) { return {"DejaVu Sans", size, true}; }

    // A new pango description of this font, owned by the handle.
    PangoFontDescriptionHandle description() const;
    friend bool operator==(const Font&, const Font&) = default;
};

}  // namespace zv
