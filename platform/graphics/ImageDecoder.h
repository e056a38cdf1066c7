#pragma once
// PNG and JPEG decoding into cairo image surfaces; JPEG encoding.
#include <cairo.h>

#include <cstdint>
#include <span>
#include <vector>

namespace zv {

// Both return nullptr for bytes that are not a readable picture.
cairo_surface_t* decodePng(std::span<const std::uint8_t> bytes);
cairo_surface_t* decodeJpeg(std::span<const std::uint8_t> bytes);
cairo_surface_t* decodeImage(std::span<const std::uint8_t> bytes);

// Quality from 0.0 to 1.0; empty on failure.
std::vector<std::uint8_t> encodeJpeg(cairo_surface_t* surface, double quality);

}  // namespace zv
