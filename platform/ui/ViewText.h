#pragma once
// Small helpers shared by the text-showing views.
#include <cairo.h>

#include <string>
#include <string_view>

#include "platform/graphics/Color.h"

namespace zv {

void setSourceColor(cairo_t* cr, const Color& color);
// The first line of a text, quoted and shortened, for dumps.
std::string quotedForDump(std::string_view text, size_t limit = 60);

}  // namespace zv
