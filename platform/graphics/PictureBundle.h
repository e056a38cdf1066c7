#pragma once
// A bundle with its pictures: each named picture is looked up once and kept, and its pixels are
// decoded once, when first drawn or ahead of that on worker threads.
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Bundle.h"

namespace zv {

class EventLog;
class Image;
class ImageDecodeQueue;

class PictureBundle final : public Bundle {
public:
    // `scale` picks "@2x" pictures when the screen has more than one pixel a point; `log` (optional)
    // gets a line for each picture refused for its size.
    PictureBundle(std::filesystem::path folder, double scale, EventLog* log = nullptr);
    ~PictureBundle() override;

    // A top-level picture by its file name, or nullptr when there is none, it is not a PNG or JPEG, or
    // its header is over the decode limit. Looked up once and kept; its pixels are decoded once, when
    // first drawn or ahead of that (prefetchImages).
    std::shared_ptr<Image> imageNamed(std::string_view name);
    // Looks the pictures up now and has them decoded off the loop, so that they are ready when a
    // screen shows them: the app names what it will show next. Missing ones are skipped.
    void prefetchImages(std::initializer_list<std::string_view> names);

    // Where pictures are decoded ahead: worker threads, unless a test sets its own before the first
    // picture is looked up.
    void setImageDecodeQueue(std::shared_ptr<ImageDecodeQueue> queue) { decodeQueue_ = std::move(queue); }
    ImageDecodeQueue& imageDecodeQueue() { return *decodeQueue_; }
    // The pictures looked up so far whose pixels are decoded, by name.
    std::vector<std::string> decodedImageNames() const;

private:
    std::shared_ptr<Image> loadImage(std::string_view name) const;

    double scale_;
    EventLog* log_;
    std::shared_ptr<ImageDecodeQueue> decodeQueue_;
    std::map<std::string, std::shared_ptr<Image>, std::less<>> images_;
};

}  // namespace zv
