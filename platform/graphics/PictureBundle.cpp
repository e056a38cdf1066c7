#include "platform/graphics/PictureBundle.h"

#include <algorithm>
#include <system_error>
#include <thread>

#include "platform/core/EventLog.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageDecodeQueue.h"

namespace zv {

namespace {

// A screen's full-size backgrounds take some 15 ms each to decode: with one thread for each of the
// first screens' few large pictures they are ready by the time a quick visitor taps, while the loop
// keeps a core of its own.
unsigned decodeThreads() {
    unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(cores > 1 ? cores - 1 : 1u, 2u, 4u);
}

}  // namespace

PictureBundle::PictureBundle(std::filesystem::path folder, double scale, EventLog* log)
    : Bundle(std::move(folder)), scale_(scale), log_(log),
      decodeQueue_(std::make_shared<ImageDecodeThreads>(decodeThreads())) {}

// The decode threads stop taking work before the pictures go; one being decoded is kept alive by its
// thread until it is done.
PictureBundle::~PictureBundle() { decodeQueue_.reset(); }

std::shared_ptr<Image> PictureBundle::imageNamed(std::string_view name) {
    auto found = images_.find(name);
    if (found != images_.end()) return found->second;
    auto image = loadImage(name);
    if (image) {
        image->setName(std::string(name));
        image->setDecodeQueue(decodeQueue_);
    }
    images_.emplace(std::string(name), image);
    return image;
}

void PictureBundle::prefetchImages(std::initializer_list<std::string_view> names) {
    std::vector<std::shared_ptr<Image>> images;
    for (auto name : names) {
        if (auto image = imageNamed(name)) images.push_back(std::move(image));
    }
    // Pictures named together are wanted together: the largest, which take longest, start first, so
    // that the whole set is ready soonest; alike ones keep their order.
    std::stable_sort(images.begin(), images.end(), [](const auto& a, const auto& b) {
        return std::int64_t(a->pixelWidth()) * a->pixelHeight() > std::int64_t(b->pixelWidth()) * b->pixelHeight();
    });
    for (const auto& image : images) image->decodeAhead();
}

std::vector<std::string> PictureBundle::decodedImageNames() const {
    std::vector<std::string> names;
    for (const auto& [name, image] : images_) {
        if (image && image->isDecoded()) names.push_back(name);
    }
    return names;
}

std::shared_ptr<Image> PictureBundle::loadImage(std::string_view name) const {
    if (!isPlainFileName(name) || name.find("..") != std::string_view::npos) return nullptr;
    std::string file(name);
    std::error_code ec;
    // The plain file is the contract; its "@2x" twin only sharpens it.
    if (!std::filesystem::is_regular_file(folder() / file, ec)) return nullptr;
    if (scale_ > 1) {
        auto dot = file.rfind('.');
        std::string hi = dot == std::string::npos ? file + "@2x" : file.substr(0, dot) + "@2x" + file.substr(dot);
        if (std::filesystem::is_regular_file(folder() / hi, ec)) {
            auto twin = Image::readFileHeader(folder() / hi);
            if (twin && twin->withinLimit()) return std::make_shared<Image>(folder() / hi, *twin, 2);
        }
    }
    auto header = Image::readFileHeader(folder() / file);
    if (!header) return nullptr;
    if (!header->withinLimit()) {
        if (log_) {
            log_->log("image " + file + " is " + std::to_string(header->width) + " x " +
                      std::to_string(header->height) + " pixels, over the decode limit of " +
                      std::to_string(kMaxImagePixels) + " pixels; treated as missing");
        }
        return nullptr;
    }
    return std::make_shared<Image>(folder() / file, *header, 1);
}

}  // namespace zv
