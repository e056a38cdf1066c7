#pragma once
// Snapshots of layers for transitions.
#include "platform/graphics/CairoHandles.h"

namespace zv {

// An opaque (RGB24) copy when every pixel of the ARGB32 `surface` is opaque, which cairo composites as
// a plain copy; the surface itself otherwise.
CairoSurface withoutAlphaIfOpaque(CairoSurface surface);

}  // namespace zv
