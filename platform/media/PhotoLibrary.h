#pragma once
// The pictures the photo library offers: the JPEG and PNG files directly in one folder, newest
// first. Opening it reads names and dates only, so a folder of ten thousand photographs opens at
// once. Thumbnails are made on a worker thread only for the photographs in sight and a few rows
// ahead (want()), and kept in a cache bounded by bytes that lets go first of those farthest from
// sight. A file that does not decode leaves the list when its thumbnail is tried; one larger than the
// bound (PhotoDecoder.h) stays, marked, and cannot be chosen. Each says so through the notes.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/graphics/CairoHandles.h"

namespace zv {

class Image;

class PhotoLibrary {
public:
    struct Photo {
        std::filesystem::path path;
        CairoSurface thumbnail;  // square, `thumbnailPixels` wide; empty until made, or let go again
        bool tooLarge = false;   // past the bound: shown marked, never chosen
    };

    // Enough for a few screens of thumbnails at scale 2 (about 90 KB each).
    static constexpr size_t kDefaultCacheBytes = size_t(16) << 20;

    // Scans `folder` at once (names and dates only); `thumbnailPixels` is the thumbnail's edge.
    PhotoLibrary(std::filesystem::path folder, RunLoop& loop, int thumbnailPixels,
                 size_t cacheBytes = kDefaultCacheBytes);
    ~PhotoLibrary();
    PhotoLibrary(const PhotoLibrary&) = delete;
    PhotoLibrary& operator=(const PhotoLibrary&) = delete;

    // The pictures known to decode or not yet tried, newest first.
    const std::vector<Photo>& photos() const { return photos_; }
    // Called on the main loop each time thumbnails arrive or pictures drop out.
    void setChanged(std::function<void()> changed) { changed_ = std::move(changed); }
    // Where a file that is left out or marked is said why, on the main loop.
    void setNotes(std::function<void(const std::string&)> notes) { notes_ = std::move(notes); }
    // Lets thumbnails be made from now on (once the library is on screen).
    void loadThumbnails();
    // The photographs [first, last) are in sight: their thumbnails are made first, then those of up
    // to `ahead` more after them and half as many before, as far as the cache holds them.
    void want(size_t first, size_t last, size_t ahead);
    // The thumbnails' bytes held now, and at most.
    size_t cachedBytes() const { return cachedBytes_; }
    size_t cacheLimit() const { return cacheLimit_; }

    // The picture as the picker delivers it (PictureFile.h), decoded now; nullptr, with `error`,
    // when it does not decode.
    static std::shared_ptr<Image> load(const std::filesystem::path& path, std::string* error = nullptr);
    // Whether the file starts like a JPEG or a PNG.
    static bool looksLikePicture(const std::filesystem::path& path);

private:
    struct Job {
        std::filesystem::path path;
        RunLoop::WorkToken work;
    };
    void run(std::stop_token stop);
    void request();
    void arrived(const std::filesystem::path& path, CairoSurface thumbnail, bool tooLarge, const std::string& error);
    void letGoFarthest();
    size_t thumbnailBytes() const { return size_t(thumbnailPixels_) * size_t(thumbnailPixels_) * 4; }

    RunLoop& loop_;
    int thumbnailPixels_;
    size_t cacheLimit_;
    std::vector<Photo> photos_;
    std::function<void()> changed_;
    std::function<void(const std::string&)> notes_;
    bool loading_ = false;
    size_t wantFirst_ = 0, wantLast_ = 0;  // what is in sight
    std::vector<size_t> wanted_;           // in the order they are to be made
    std::vector<size_t> cached_;           // indices that hold a thumbnail
    size_t cachedBytes_ = 0;
    std::unordered_set<std::string> requested_;  // queued or being made
    std::shared_ptr<PhotoLibrary*> self_;        // posts find the library through it, or find it gone

    std::mutex mutex_;  // guards queue_
    std::condition_variable_any wake_;
    std::deque<Job> queue_;
    std::jthread worker_;
};

}  // namespace zv
