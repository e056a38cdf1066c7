#pragma once
// A picture painted turned (rotated, at any angle) onto an image surface by a sampler of our own:
// bilinear, premultiplied, its edges smoothed by how much of each pixel they cover, blended over
// what is there. For a turning view, drawn once unturned and painted turned, this is a few times
// faster than cairo's general transformed paint, and looks the same.
#include <cairo.h>

namespace zv {

// Paints `picture` (ARGB32 or RGB24) placed by `pictureToDevice` (its pixels to the device pixels of
// cr's target) within cr's clip. False, having drawn nothing, where it cannot (the target is not an
// ARGB32 or RGB24 image, the clip is not whole device rectangles, a group or offset is in the way):
// the caller then paints with cairo.
bool paintTurned(cairo_t* cr, cairo_surface_t* picture, const cairo_matrix_t& pictureToDevice);

}  // namespace zv
