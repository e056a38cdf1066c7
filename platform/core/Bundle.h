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
    // The folder a bundle's documents live in when none is named, under `base` (the program's own
    // data folder): `base` itself for the program's built-in bundle, so what it saved before stays
    // where it was; for any other, base/sites/NAME-HASH, NAME the bundle folder's name (letters,
    // digits, '.', '_' and '-' kept, anything else '_', at most 40 of them) and HASH the 16 hex digits
    // of the 64-bit FNV-1a hash of its canonical absolute path. The same bundle opened again from the
    // same place (also through a symbolic link or a relative path) finds the same folder; two bundles
    // never share one.
    static std::filesystem::path defaultFor(const std::filesystem::path& base, const std::filesystem::path& bundle,
                                            const std::filesystem::path& builtInBundle);
    // Made on first use, so a fresh machine needs no set-up.
    std::filesystem::path path() const;

private:
    std::filesystem::path folder_;
};

}  // namespace zv
