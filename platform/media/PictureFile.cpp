/*
 * Decodes picture files and bytes into images no larger than the delivered bound, and files into
 * square thumbnails. Files pass a check of kind and length before the decoder sees them. A failure
 * comes back as an empty result, with a reason in the caller's string where the function takes
 * one.
 */
#include "platform/media/PictureFile.h"

#include <algorithm>
#include <system_error>

#include "platform/graphics/Image.h"
#include "platform/graphics/PhotoDecoder.h"

namespace zv {
namespace {

constexpr PhotoSize kDelivered = PhotoSize::within(kDeliveredLongSide, kDeliveredShortSide);

// Writes `error` only on failure; on success the caller's string keeps what it held.
std::shared_ptr<Image> delivered(DecodedPhoto photo, std::string* error) {
    if (!photo.pixels) {
        if (error) *error = photo.error;
        return nullptr;
    }
    return std::make_shared<Image>(std::move(photo.pixels), 1);
}

// Why a file is not read at all, or nothing when it may be.
std::string unreadable(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return "is not a file";
    auto length = std::filesystem::file_size(path, ec);
    if (ec) return "cannot be read";
    // The shift turns bytes into MiB, here 256; a file of exactly that length is still read.
    if (length > kPictureFileLimit) return "is longer than " + std::to_string(kPictureFileLimit >> 20) + " MiB";
    return {};
}

// Scale-to-fill into a square: the middle of the picture.
CairoSurface square(cairo_surface_t* picture, int pixels) {
    CairoSurface out = CairoSurface::image(CAIRO_FORMAT_RGB24, pixels, pixels);
    if (!out) return out;
    CairoContext cr = makeContext(out);
    double w = cairo_image_surface_get_width(picture), h = cairo_image_surface_get_height(picture);
    // The shorter side fills the square and the longer one is cut equally at both ends. A 400 x
    // 300 picture at 100 pixels is scaled by 1/3 to 133.3 x 100 and moved left by 16.7.
    double scale = pixels / std::min(w, h);
    cairo_translate(cr.get(), (pixels - w * scale) / 2, (pixels - h * scale) / 2);
    cairo_scale(cr.get(), scale, scale);
    cairo_set_source_surface(cr.get(), picture, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_GOOD);
    // Repeats the border pixels for samples that fall just outside the picture; otherwise the
    // filter would blend the thumbnail's edges with nothing and darken them.
    cairo_pattern_set_extend(cairo_get_source(cr.get()), CAIRO_EXTEND_PAD);
    cairo_paint(cr.get());
    cairo_surface_flush(out.get());
    return out;
}

}  // namespace

std::shared_ptr<Image> decodePicture(std::span<const std::uint8_t> bytes, std::string* error) {
    return delivered(decodePhoto(bytes, kDelivered), error);
}

std::shared_ptr<Image> loadPictureFile(const std::filesystem::path& path, std::string* error) {
    if (std::string why = unreadable(path); !why.empty()) {
        if (error) *error = why;
        return nullptr;
    }
    return delivered(decodePhoto(path, kDelivered), error);
}

std::shared_ptr<Image> deliveredPicture(CairoSurface pixels) {
    pixels = shrinkWithin(std::move(pixels), kDelivered);
    if (!pixels) return nullptr;
    return std::make_shared<Image>(std::move(pixels), 1);
}

CairoSurface loadThumbnail(const std::filesystem::path& path, int pixels, std::string* error, bool* tooLarge) {
    std::string why = unreadable(path);
    DecodedPhoto photo;
    if (why.empty()) {
        photo = decodePhoto(path, PhotoSize::covering(pixels));
        why = photo.error;
        // Needs a known width, so a file whose size was never learnt is not called too large. A
        // file refused by unreadable() leaves the flag untouched, so the caller sets it to false
        // first.
        if (tooLarge) *tooLarge = photo.width > 0 && !photoWithinBound(photo.width, photo.height);
    }
    CairoSurface out = photo.pixels ? square(photo.pixels.get(), pixels) : CairoSurface();
    if (!out && why.empty()) why = "no memory for its thumbnail";
    // Written on success too, as an empty string, unlike in delivered().
    if (error) *error = why;
    return out;
}

}  // namespace zv
