#pragma once
// The pictures the photo library offers: the JPEG and PNG files directly in one folder, newest
// first. Thumbnails are decoded on a worker thread and handed to the loop; a file that does not
// decode is dropped from the list, so the picker never shows a broken picture.
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/graphics/CairoHandles.h"

namespace zv {

class Image;

class PhotoLibrary {
public:
    struct Photo {
        std::filesystem::path path;
        CairoSurface thumbnail;  // square, `thumbnailPixels` wide; empty until decoded
    };

    // Scans `folder` at once (names and dates only); `thumbnailPixels` is the thumbnail's edge.
    PhotoLibrary(std::filesystem::path folder, RunLoop& loop, int thumbnailPixels);
    ~PhotoLibrary();
    PhotoLibrary(const PhotoLibrary&) = delete;
    PhotoLibrary& operator=(const PhotoLibrary&) = delete;

    // The pictures known to decode or not yet tried, newest first.
    const std::vector<Photo>& photos() const { return photos_; }
    // Called on the main loop each time thumbnails arrive or pictures drop out.
    void setChanged(std::function<void()> changed) { changed_ = std::move(changed); }
    // Starts decoding the thumbnails (once).
    void loadThumbnails();

    // The whole picture, decoded now; nullptr when it does not decode.
    static std::shared_ptr<Image> load(const std::filesystem::path& path);
    // Whether the file starts like a JPEG or a PNG.
    static bool looksLikePicture(const std::filesystem::path& path);

private:
    void arrived(const std::filesystem::path& path, CairoSurface thumbnail);

    RunLoop& loop_;
    int thumbnailPixels_;
    std::vector<Photo> photos_;
    std::function<void()> changed_;
    std::shared_ptr<PhotoLibrary*> self_;  // posts find the library through it, or find it gone
    std::jthread worker_;
};

}  // namespace zv
