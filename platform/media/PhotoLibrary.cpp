/*
 * Lists a folder's photographs and makes their thumbnails on one worker thread. want() puts the
 * indices in order around what is in sight, request() rebuilds the queue from them, run() makes
 * one thumbnail at a time and posts it to the loop, and arrived() stores it and lets others go.
 * The queue is the state both threads change, under the mutex; the photographs, indices and cache
 * belong to the main loop. Nothing is queued before loadThumbnails(), though want() may be called
 * earlier and its order is kept.
 */
#include "platform/media/PhotoLibrary.h"

#include <algorithm>
#include <fstream>
#include <system_error>
#include <unordered_map>

#include "platform/graphics/Image.h"
#include "platform/graphics/PhotoDecoder.h"
#include "platform/media/PictureFile.h"

namespace zv {

bool PhotoLibrary::looksLikePicture(const std::filesystem::path& path) {
    unsigned char head[8] = {};
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(head), sizeof head);
    // Three bytes settle a JPEG and eight a PNG, so a file of three to seven bytes can still pass
    // as a JPEG. One that cannot be opened reads nothing and fails here.
    if (in.gcount() < 3) return false;
    bool jpeg = head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return jpeg || (in.gcount() == 8 && std::equal(head, head + 8, png));
}

// Within the bounds of PictureFile.h: a library holds whatever the visitor put in the folder.
std::shared_ptr<Image> PhotoLibrary::load(const std::filesystem::path& path, std::string* error) {
    return loadPictureFile(path, error);
}

PhotoLibrary::PhotoLibrary(std::filesystem::path folder, RunLoop& loop, int thumbnailPixels, size_t cacheBytes)
    : loop_(loop),
      thumbnailPixels_(thumbnailPixels),
      cacheLimit_(cacheBytes),
      self_(std::make_shared<PhotoLibrary*>(this)) {
    std::error_code ec;
    std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> found;
    // A folder that cannot be opened gives an empty list instead of an exception; an error on the
    // way ends the scan with what was found so far.
    for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        std::error_code e;
        if (!it->is_regular_file(e) || !looksLikePicture(it->path())) continue;
        // A date that cannot be read comes back as the earliest time, which puts the photograph
        // last.
        found.emplace_back(it->last_write_time(e), it->path());
    }
    // Newest first; the name breaks ties so the order is the same on every run.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    photos_.reserve(found.size());
    for (auto& [time, path] : found) photos_.push_back({std::move(path), {}, false});
}

// Results already posted to the loop find the null pointer and do nothing. The worker is joined
// before the members it uses are destroyed.
PhotoLibrary::~PhotoLibrary() {
    *self_ = nullptr;
    if (worker_.joinable()) {
        worker_.request_stop();
        worker_.join();
    }
}

void PhotoLibrary::loadThumbnails() {
    if (loading_) return;
    // Set before request(), which returns at once without it. What want() recorded earlier is
    // queued now.
    loading_ = true;
    worker_ = std::jthread([this](std::stop_token stop) { run(stop); });
    request();
}

void PhotoLibrary::want(size_t first, size_t last, size_t ahead) {
    last = std::min(last, photos_.size());
    first = std::min(first, last);
    wantFirst_ = first;
    wantLast_ = last;
    wanted_.clear();
    for (size_t i = first; i < last; ++i) wanted_.push_back(i);
    // No more ahead than the cache holds beside what is in sight, or it would let go of what it makes.
    size_t capacity = std::max<size_t>(1, cacheLimit_ / std::max<size_t>(1, thumbnailBytes()));
    // With 150-pixel thumbnails of 90,000 bytes, 16 MiB holds 186. For [20, 40) in sight, 30 ahead
    // and 1000 photographs, the budget is 166, after is 30 and before is 15. The order is then 20
    // to 39, 40 to 69, and 19 down to 5.
    size_t budget = capacity > last - first ? capacity - (last - first) : 0;
    size_t after = std::min({ahead, budget, photos_.size() - last});
    size_t before = std::min({ahead / 2, budget - after, first});
    for (size_t i = last; i < last + after; ++i) wanted_.push_back(i);
    for (size_t k = 1; k <= before; ++k) wanted_.push_back(first - k);
    request();
}

// Builds a new queue in the wanted order: jobs already queued are moved over, new ones are added,
// and what stays behind in the old queue is dropped.
void PhotoLibrary::request() {
    if (!loading_) return;
    std::deque<Job> dropped;
    {
        std::lock_guard lock(mutex_);
        // Keyed by path, since an index changes its meaning when a photograph before it leaves the
        // list.
        std::unordered_map<std::string, size_t> queuedAt;
        for (size_t i = 0; i < queue_.size(); ++i) queuedAt.emplace(queue_[i].path.string(), i);
        std::deque<Job> next;
        for (size_t index : wanted_) {
            const Photo& photo = photos_[index];
            if (photo.thumbnail || photo.tooLarge) continue;
            std::string key = photo.path.string();
            if (auto it = queuedAt.find(key); it != queuedAt.end()) {
                // Moving the job keeps the work token it was queued with; beginWork() is called
                // only for new jobs.
                next.push_back(std::move(queue_[it->second]));
                queuedAt.erase(it);
            } else if (requested_.insert(key).second) {
                next.push_back({photo.path, loop_.beginWork()});
            }  // else being made now
        }
        // What left sight before its turn came is not made.
        for (const auto& [key, at] : queuedAt) requested_.erase(key);
        // The old jobs go to a deque declared outside the lock, so they and their tokens are
        // destroyed after the mutex is released.
        dropped.swap(queue_);
        queue_.swap(next);
    }
    wake_.notify_one();
}

void PhotoLibrary::run(std::stop_token stop) {
    // A posted result can run after the library is gone, so it carries this weak pointer and never
    // `this`.
    std::weak_ptr<PhotoLibrary*> self = self_;
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            if (!wake_.wait(lock, stop, [this] { return !queue_.empty(); })) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        std::string error;
        bool tooLarge = false;
        // Made with the mutex released, so request() on the main loop does not wait for a decode.
        CairoSurface thumbnail = loadThumbnail(job.path, thumbnailPixels_, &error, &tooLarge);
        job.work.postResult([self, path = job.path, thumbnail, tooLarge, error]() {
            if (auto s = self.lock(); s && *s) (*s)->arrived(path, thumbnail, tooLarge, error);
        });
    }
}

void PhotoLibrary::arrived(const std::filesystem::path& path, CairoSurface thumbnail, bool tooLarge,
                           const std::string& error) {
    // From here the path can be requested again, as it must be if its thumbnail is later let go.
    requested_.erase(path.string());
    // Found by path: photographs may have left the list since the job was queued, and this one may
    // have moved.
    auto it = std::find_if(photos_.begin(), photos_.end(), [&](const Photo& p) { return p.path == path; });
    if (it == photos_.end()) return;
    size_t index = size_t(it - photos_.begin());
    std::string name = path.filename().string();
    if (thumbnail) {
        it->thumbnail = std::move(thumbnail);
        cached_.push_back(index);
        cachedBytes_ += thumbnailBytes();
        letGoFarthest();
    } else if (tooLarge) {
        it->tooLarge = true;
        if (notes_) notes_("photos: " + name + " " + error + ": shown marked, cannot be chosen");
    } else {
        if (notes_) notes_("photos: " + name + " " + error + ": left out");
        photos_.erase(it);
        // Keeps the stored indices true after the erase. When photograph 5 leaves, the list 3, 5,
        // 8 becomes 3, 7, and [4, 10) in sight becomes [4, 9).
        auto shift = [index](std::vector<size_t>& list) {
            std::erase(list, index);
            for (size_t& i : list)
                if (i > index) --i;
        };
        shift(cached_);
        shift(wanted_);
        if (wantFirst_ > index) --wantFirst_;
        if (wantLast_ > index) --wantLast_;
    }
    // Comes last, when list, indices and cache agree again, so the callback may itself call
    // want().
    if (changed_) changed_();
}

void PhotoLibrary::letGoFarthest() {
    // What is wanted goes last; of the rest, what lies farthest from sight first.
    std::unordered_set<size_t> wanted(wanted_.begin(), wanted_.end());
    // With [20, 40) in sight, an unwanted 12 is 8 away, 40 is 1 away and 45 is 6 away, so 12 goes
    // first. Wanted ones count as 0, wherever they lie.
    auto distance = [&](size_t i) -> size_t {
        if (wanted.count(i)) return 0;
        if (i < wantFirst_) return wantFirst_ - i;
        return i >= wantLast_ ? i - wantLast_ + 1 : 1;
    };
    while (cachedBytes_ > cacheLimit_ && !cached_.empty()) {
        auto far = std::max_element(cached_.begin(), cached_.end(),
                                    [&](size_t a, size_t b) { return distance(a) < distance(b); });
        if (distance(*far) == 0) break;  // all wanted: kept, though over the bound
        // Only the pixels go. The photograph stays listed, and its empty thumbnail lets request()
        // queue it again.
        photos_[*far].thumbnail.reset();
        cachedBytes_ -= thumbnailBytes();
        *far = cached_.back();
        // The order of cached_ does not matter, so its last entry fills the gap.
        cached_.pop_back();
    }
}

}  // namespace zv
