// Picture decoding on arbitrary bytes: a bundle or a favourite may hold a broken file.
#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/graphics/ImageDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    cairo_surface_t* s = zv::decodeImage(std::span<const std::uint8_t>(data, size));
    if (s) {
        cairo_surface_flush(s);
        if (cairo_image_surface_get_width(s) <= 0 || cairo_image_surface_get_height(s) <= 0) __builtin_trap();
        cairo_surface_destroy(s);
    }
    return 0;
}
