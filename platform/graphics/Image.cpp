#include "platform/graphics/Image.h"

#include <fstream>
#include <iterator>

#include "platform/graphics/ImageDecoder.h"

namespace zv {

Image::Image(cairo_surface_t* surface, double pixelsPerPoint) : surface_(surface), pixelsPerPoint_(pixelsPerPoint) {
    size_ = {cairo_image_surface_get_width(surface) / pixelsPerPoint,
             cairo_image_surface_get_height(surface) / pixelsPerPoint};
}

Image::~Image() { cairo_surface_destroy(surface_); }

int Image::pixelWidth() const { return cairo_image_surface_get_width(surface_); }
int Image::pixelHeight() const { return cairo_image_surface_get_height(surface_); }

std::shared_ptr<Image> Image::fromFile(const std::filesystem::path& path, double pixelsPerPoint) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    cairo_surface_t* s = decodeImage(bytes);
    if (!s) return nullptr;
    return std::make_shared<Image>(s, pixelsPerPoint);
}

std::shared_ptr<Image> Image::fromData(std::span<const std::uint8_t> bytes) {
    cairo_surface_t* s = decodeImage(bytes);
    if (!s) return nullptr;
    return std::make_shared<Image>(s, 1);
}

void Image::draw(cairo_t* cr, const Rect& rect) const {
    if (rect.empty()) return;
    cairo_save(cr);
    cairo_translate(cr, rect.x, rect.y);
    cairo_scale(cr, rect.width / pixelWidth(), rect.height / pixelHeight());
    cairo_set_source_surface(cr, surface_, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_rectangle(cr, 0, 0, pixelWidth(), pixelHeight());
    cairo_fill(cr);
    cairo_restore(cr);
}

cairo_pattern_t* Image::createPattern() const {
    cairo_pattern_t* p = cairo_pattern_create_for_surface(surface_);
    cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, pixelsPerPoint_, pixelsPerPoint_);
    cairo_pattern_set_matrix(p, &m);
    return p;
}

std::vector<std::uint8_t> Image::encodeJpeg(double quality) const { return zv::encodeJpeg(surface_, quality); }

}  // namespace zv
