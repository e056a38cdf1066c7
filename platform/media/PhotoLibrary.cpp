#include "platform/media/PhotoLibrary.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "platform/graphics/Image.h"
#include "platform/media/PictureFile.h"

namespace zv {
namespace {

// Scale-to-fill into a square: the middle of the picture, as a phone's library grid shows it.
CairoSurface squareThumbnail(const Image& image, int pixels) {
    CairoSurface out = CairoSurface::image(CAIRO_FORMAT_RGB24, pixels, pixels);
    if (!out) return out;
    CairoContext cr = makeContext(out);
    double w = image.pixelWidth(), h = image.pixelHeight();
    double scale = pixels / std::min(w, h);
    cairo_translate(cr.get(), (pixels - w * scale) / 2, (pixels - h * scale) / 2);
    cairo_scale(cr.get(), scale, scale);
    cairo_set_source_surface(cr.get(), image.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_GOOD);
    cairo_paint(cr.get());
    cairo_surface_flush(out.get());
    return out;
}

}  // namespace

bool PhotoLibrary::looksLikePicture(const std::filesystem::path& path) {
    unsigned char head[8] = {};
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(head), sizeof head);
    if (in.gcount() < 3) return false;
    bool jpeg = head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return jpeg || (in.gcount() == 8 && std::equal(head, head + 8, png));
}

// Within the bounds of PictureFile.h: a library holds whatever the visitor put in the folder.
std::shared_ptr<Image> PhotoLibrary::load(const std::filesystem::path& path) { return loadPictureFile(path); }

PhotoLibrary::PhotoLibrary(std::filesystem::path folder, RunLoop& loop, int thumbnailPixels)
    : loop_(loop), thumbnailPixels_(thumbnailPixels), self_(std::make_shared<PhotoLibrary*>(this)) {
    std::error_code ec;
    std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> found;
    for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        std::error_code e;
        if (!it->is_regular_file(e) || !looksLikePicture(it->path())) continue;
        found.emplace_back(it->last_write_time(e), it->path());
    }
    // Newest first; the name breaks ties so the order is the same on every run.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    for (auto& [time, path] : found) photos_.push_back({path, {}});
}

PhotoLibrary::~PhotoLibrary() {
    *self_ = nullptr;
    if (worker_.joinable()) {
        worker_.request_stop();
        worker_.join();
    }
}

void PhotoLibrary::loadThumbnails() {
    if (worker_.joinable()) return;
    std::vector<std::filesystem::path> paths;
    for (const auto& photo : photos_) paths.push_back(photo.path);
    worker_ = std::jthread([paths, pixels = thumbnailPixels_, &loop = loop_, self = std::weak_ptr(self_),
                            work = loop_.beginWork()](std::stop_token stop) mutable {
        for (const auto& path : paths) {
            if (stop.stop_requested()) break;
            auto image = load(path);
            CairoSurface thumbnail = image ? squareThumbnail(*image, pixels) : CairoSurface();
            loop.postFromAnyThread([self, path, thumbnail]() {
                if (auto s = self.lock(); s && *s) (*s)->arrived(path, thumbnail);
            });
        }
        work.release();
    });
}

void PhotoLibrary::arrived(const std::filesystem::path& path, CairoSurface thumbnail) {
    auto it = std::find_if(photos_.begin(), photos_.end(), [&](const Photo& p) { return p.path == path; });
    if (it == photos_.end()) return;
    if (thumbnail)
        it->thumbnail = std::move(thumbnail);
    else
        photos_.erase(it);
    if (changed_) changed_();
}

}  // namespace zv
