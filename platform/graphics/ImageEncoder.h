#pragma once
// JPEG and PNG encoding of cairo image surfaces.
#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace zv {

// Quality from 0.0 to 1.0; empty on failure.
std::vector<std::uint8_t> encodeJpeg(cairo_surface_t* surface, double quality);

// A PNG of an RGB24 or ARGB32 image surface: RGB when every pixel is opaque, RGBA (not premultiplied)
// otherwise. Compressed for speed (zlib level 1, no row filter), as screenshots want; empty on failure.
std::vector<std::uint8_t> encodePng(cairo_surface_t* surface);
// The same, written to a file; false when it could not be written.
bool writePng(cairo_surface_t* surface, const std::filesystem::path& path);

}  // namespace zv
