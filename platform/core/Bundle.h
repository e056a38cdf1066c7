#pragma once
// The app's bundle: a folder of named files at its top level. Its pictures are the graphics
// layer's (PictureBundle); this class knows only files.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zv {

class Bundle {
public:
    explicit Bundle(std::filesystem::path folder);
    virtual ~Bundle() = default;
    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;

    // The resource folder, without a trailing slash.
    std::string resourcePath() const { return folder_.string(); }
    const std::filesystem::path& folder() const { return folder_; }
    // A top-level file "name.type", or nothing.
    std::optional<std::filesystem::path> pathForResource(std::string_view name, std::string_view type) const;

    static bool isPlainFileName(std::string_view name);

private:
    std::filesystem::path folder_;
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
