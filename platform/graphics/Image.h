#pragma once
// A picture: premultiplied pixels plus the size it has in points. A picture read from a file knows its
// size from the file's header at once and decodes its pixels when first needed, exactly once, on
// whichever thread asks first (the loop drawing it, or a decoder thread working ahead); a second
// asker waits for the first.
#include <cairo.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/graphics/CairoHandles.h"
#include "platform/graphics/ImageCoverage.h"
#include "platform/graphics/ImageDecoder.h"

namespace zv {

class ImageDecodeQueue;

class Image : public std::enable_shared_from_this<Image> {
public:
    // Pixels already decoded; `pixelsPerPoint` is 2 for an "@2x" picture.
    Image(CairoSurface surface, double pixelsPerPoint);
    // A picture file whose header said `header`; nothing is decoded yet.
    Image(std::filesystem::path file, ImageHeader header, double pixelsPerPoint);
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // What a file's header says; nothing for a missing file or one that is not a PNG or JPEG.
    static std::optional<ImageHeader> readFileHeader(const std::filesystem::path& path);
    // A picture file, decoded when first needed; nullptr when it is not a picture or is over the
    // decode limit (kMaxImagePixels).
    static std::shared_ptr<Image> fromFile(const std::filesystem::path& path, double pixelsPerPoint = 1);
    // PNG or JPEG bytes, decoded now; nullptr when unreadable.
    static std::shared_ptr<Image> fromData(std::span<const std::uint8_t> bytes);

    Size size() const { return size_; }  // in points
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    double pixelsPerPoint() const { return pixelsPerPoint_; }

    // The pixels, decoded by the first call; nullptr when the file turned out unreadable.
    cairo_surface_t* surface() const;
    // Without decoding.
    bool isDecoded() const { return decoded_.load(std::memory_order_acquire); }
    // No pixel is transparent (decodes first).
    bool isOpaque() const;
    // Which tiles show and which are opaque, in its pixels (decodes first).
    const ImageCoverage& coverage() const {
        surface();
        return coverage_;
    }

    // Hands the picture to its decode queue so that it is ready before it is drawn; a picture without
    // a queue, or already decoded, is left as it is.
    void setDecodeQueue(std::weak_ptr<ImageDecodeQueue> queue) { queue_ = std::move(queue); }
    void decodeAhead() const;

    // Draws the whole image scaled to `rect` (user space of cr); nothing when unreadable. Drawn pixel
    // for pixel, its wholly transparent tiles are left out.
    void draw(cairo_t* cr, const Rect& rect) const;
    // A repeating pattern in user units, tiles starting at `origin`; empty when unreadable.
    CairoPattern createPattern(Point origin = {}) const;

    std::vector<std::uint8_t> encodeJpeg(double quality) const;

    // A copy stretched to `points` at `pixelsPerPoint`, for a picture shown much smaller than it is:
    // drawn pixel for pixel, it costs a frame a copy instead of a resampling of the whole picture.
    // nullptr when unreadable.
    std::shared_ptr<Image> resizedCopy(Size points, double pixelsPerPoint) const;

    // The bundle name it was found by, for dumps; empty for decoded data.
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

private:
    void decode() const;

    std::filesystem::path file_;
    double pixelsPerPoint_;
    int pixelWidth_ = 0, pixelHeight_ = 0;
    Size size_;
    mutable std::once_flag once_;
    mutable CairoSurface surface_;
    mutable ImageCoverage coverage_;
    mutable std::atomic<bool> decoded_{false};
    std::weak_ptr<ImageDecodeQueue> queue_;
    std::string name_;
};

}  // namespace zv
