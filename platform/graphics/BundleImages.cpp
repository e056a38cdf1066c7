// The bundle's named pictures: decoding lives with the pictures, not in the core layer.
#include <system_error>

#include "platform/core/Bundle.h"
#include "platform/graphics/Image.h"

namespace zv {

std::shared_ptr<Image> Bundle::imageNamed(std::string_view name) {
    auto found = images_.find(name);
    if (found != images_.end()) return found->second;
    auto image = loadImage(name);
    if (image) image->setName(std::string(name));
    images_.emplace(std::string(name), image);
    return image;
}

std::shared_ptr<Image> Bundle::loadImage(std::string_view name) const {
    if (!isPlainFileName(name) || name.find("..") != std::string_view::npos) return nullptr;
    std::string file(name);
    std::error_code ec;
    // The plain file is the contract; its "@2x" twin only sharpens it.
    if (!std::filesystem::is_regular_file(folder_ / file, ec)) return nullptr;
    if (scale_ > 1) {
        auto dot = file.rfind('.');
        std::string hi = dot == std::string::npos ? file + "@2x" : file.substr(0, dot) + "@2x" + file.substr(dot);
        if (std::filesystem::is_regular_file(folder_ / hi, ec)) {
            if (auto image = Image::fromFile(folder_ / hi, 2)) return image;
        }
    }
    return Image::fromFile(folder_ / file, 1);
}

}  // namespace zv
