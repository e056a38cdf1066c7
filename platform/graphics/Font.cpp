#include "platform/graphics/Font.h"

namespace zv {

PangoFontDescriptionHandle Font::description() const {
    PangoFontDescriptionHandle handle(pango_font_description_new());
    PangoFontDescription* d = handle.get();
    // A list lets fontconfig fall back to a free face with the same feel.
    std::string families = family + ",DejaVu Sans,sans-serif";
    pango_font_description_set_family(d, families.c_str());
    pango_font_description_set_absolute_size(d, size * PANGO_SCALE);
    pango_font_description_set_weight(d, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    return handle;
}

}  // namespace zv
