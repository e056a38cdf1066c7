#include "platform/media/PictureFile.h"

#include <fstream>
#include <system_error>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/graphics/ImageDecoder.h"

namespace zv {

std::shared_ptr<Image> decodePicture(std::span<const std::uint8_t> bytes) {
    auto header = readImageHeader(bytes);
    if (!header || !header->withinLimit()) return nullptr;
    CairoSurface pixels = decodeImage(bytes);
    // A picture of another size than its header promised is not trusted.
    if (!pixels || cairo_image_surface_get_width(pixels.get()) != header->width ||
        cairo_image_surface_get_height(pixels.get()) != header->height)
        return nullptr;
    return std::make_shared<Image>(std::move(pixels), 1);
}

std::shared_ptr<Image> loadPictureFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
    auto length = std::filesystem::file_size(path, ec);
    if (ec || length > kPictureFileLimit) return nullptr;
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    std::vector<std::uint8_t> bytes(static_cast<size_t>(length));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return decodePicture(bytes);
}

}  // namespace zv
