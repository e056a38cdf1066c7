#pragma once
// Snapshots of layers for transitions.
#include <cairo.h>

namespace zv {

// Takes ownership of `surface`; returns an opaque (RGB24) copy when every pixel is opaque, which
// cairo composites as a plain copy, or the surface itself otherwise.
cairo_surface_t* withoutAlphaIfOpaque(cairo_surface_t* surface);

}  // namespace zv
