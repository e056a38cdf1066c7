#pragma once
// A decoded picture: premultiplied ARGB pixels plus the size it has in points.
#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Geometry.h"

namespace zv {

class Image {
public:
    // Takes ownership of `surface`; `pixelsPerPoint` is 2 for an "@2x" file.
    Image(cairo_surface_t* surface, double pixelsPerPoint);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    static std::shared_ptr<Image> fromFile(const std::filesystem::path& path, double pixelsPerPoint = 1);
    // PNG or JPEG bytes, recognised by their signature.
    static std::shared_ptr<Image> fromData(std::span<const std::uint8_t> bytes);

    Size size() const { return size_; }  // in points
    int pixelWidth() const;
    int pixelHeight() const;
    double pixelsPerPoint() const { return pixelsPerPoint_; }
    cairo_surface_t* surface() const { return surface_; }

    // Draws the whole image scaled to `rect` (user space of cr).
    void draw(cairo_t* cr, const Rect& rect) const;
    // A repeating pattern in user units, tiles starting at the origin.
    cairo_pattern_t* createPattern() const;

    std::vector<std::uint8_t> encodeJpeg(double quality) const;

    // The bundle name it was found by, for dumps; empty for decoded data.
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

private:
    cairo_surface_t* surface_;
    double pixelsPerPoint_;
    Size size_;
    std::string name_;
};

}  // namespace zv
