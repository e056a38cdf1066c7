#include "platform/core/Bundle.h"

#include <system_error>

#include "platform/graphics/Image.h"

namespace zv {

Bundle::Bundle(std::filesystem::path folder, double scale) : folder_(std::move(folder)), scale_(scale) {
    std::string s = folder_.string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    folder_ = s;
}

bool Bundle::isPlainFileName(std::string_view name) {
    return !name.empty() && name.find('/') == std::string_view::npos && name != "." && name != ".." &&
           name.find('\0') == std::string_view::npos;
}

std::optional<std::filesystem::path> Bundle::pathForResource(std::string_view name, std::string_view type) const {
    std::string file(name);
    if (!type.empty()) file += "." + std::string(type);
    if (!isPlainFileName(file) || file.find("..") != std::string::npos) return std::nullopt;
    std::error_code ec;
    auto path = folder_ / file;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    return path;
}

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

std::filesystem::path DocumentsFolder::path() const {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    return folder_;
}

}  // namespace zv
