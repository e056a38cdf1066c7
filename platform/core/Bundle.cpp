#include "platform/core/Bundle.h"

#include <system_error>

namespace zv {

Bundle::Bundle(std::filesystem::path folder) : folder_(std::move(folder)) {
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

std::filesystem::path DocumentsFolder::path() const {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    return folder_;
}

}  // namespace zv
