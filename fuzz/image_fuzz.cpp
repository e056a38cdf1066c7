// Picture decoding on arbitrary bytes: a bundle or a favourite may hold a broken file.
#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/graphics/ImageDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zv::CairoSurface s = zv::decodeImage(std::span<const std::uint8_t>(data, size));
    if (s) {
        cairo_surface_flush(s.get());
        if (cairo_image_surface_get_width(s.get()) <= 0 || cairo_image_surface_get_height(s.get()) <= 0)
            __builtin_trap();
    }
    return 0;
}
