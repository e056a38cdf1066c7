#pragma once
// The app's bundle: a folder of named files at its top level.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zv {

class Image;

class Bundle {
public:
    // `scale` picks "@2x" pictures when the screen has more than one pixel a point.
    Bundle(std::filesystem::path folder, double scale);

    // The resource folder, without a trailing slash.
    std::string resourcePath() const { return folder_.string(); }
    // A top-level file "name.type", or nothing.
    std::optional<std::filesystem::path> pathForResource(std::string_view name, std::string_view type) const;
    // A top-level picture by its file name, decoded once and kept; nullptr when there is none.
    std::shared_ptr<Image> imageNamed(std::string_view name);

    static bool isPlainFileName(std::string_view name);

private:
    std::shared_ptr<Image> loadImage(std::string_view name) const;

    std::filesystem::path folder_;
    double scale_;
    std::map<std::string, std::shared_ptr<Image>, std::less<>> images_;
};

class DocumentsFolder {
public:
    explicit DocumentsFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}
    // Made on first use, so a fresh machine needs no set-up.
    std::filesystem::path path() const;

private:
    std::filesystem::path folder_;
};

}  // namespace zv
