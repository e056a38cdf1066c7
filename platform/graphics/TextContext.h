#pragma once
// The pango context every text is laid out in: one point a user unit and unhinted metrics, so a
// layout is the same at every screen scale. Its fonts are the platform's own (FontConfiguration).
#include "platform/graphics/CairoHandles.h"

namespace zv {

PangoContextHandle makeTextContext();
// The same on `map` (which the context keeps a reference to).
PangoContextHandle makeTextContext(PangoFontMap* map);

}  // namespace zv
