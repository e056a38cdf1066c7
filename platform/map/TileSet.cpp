/*
 * Opens a tile file and fetches its tiles by handing jobs to the library's worker. Each job
 * returns a callback that brings its result back to the loop, where opened() or arrived() updates
 * the set and asks the watching views to redraw. The callbacks hold the set weakly, and a detached
 * set ignores what they bring apart from clearing its pending key. Tiles are asked for only once
 * opened() has made the set Ready. Decoded tiles go to the cache shared by the library's sets, and
 * the others are remembered here as absent.
 */
#include "platform/map/TileSet.h"

#include <algorithm>

#include "platform/core/TextFile.h"
#include "platform/map/Mercator.h"
#include "platform/map/TileDecoder.h"
#include "platform/map/TileLibrary.h"
#include "platform/ui/View.h"

namespace zv {
namespace {
// Remembering absent tiles saves asking again; past this many the memory is cleared.
constexpr std::size_t kMaxRememberedAbsent = 4096;
}  // namespace

// A holder that exists before the file does: the open job fills it, later read jobs use it, and
// their shared ownership keeps it alive even if the set goes first.
struct TileSet::File {
    std::unique_ptr<MBTilesFile> file;
};

TileSet::TileSet(TileLibrary& library, MapType type, std::filesystem::path file)
    : library_(&library), type_(type), path_(std::move(file)), file_(std::make_shared<File>()) {}

void TileSet::open() {
    // Only a Closed set goes on, so TileLibrary::set() can call this each time; a Refused set is
    // not tried again.
    if (state_ != State::Closed || !library_) return;
    if (library_->folder_.empty()) {
        state_ = State::Refused;
        library_->log_.log("map tiles: no tiles folder, the " + std::string(mapTypeName(type_)) +
                           " map shows its grid");
        return;
    }
    state_ = State::Opening;
    // weak_from_this() needs the set to be owned by a shared_ptr already, as it is when the
    // library makes it with make_shared.
    library_->worker_.submit([file = file_, path = path_, weak = weak_from_this()]() -> RunLoop::Callback {
        MBTilesFile::Opened opened = MBTilesFile::open(path);
        TileSetInfo info;
        // Only the worker keeps the file; the loop learns what it says, or why it was refused.
        if (opened.file) {
            // Copied before the move below, which leaves opened.file empty.
            info = opened.file->info();
            file->file = std::move(opened.file);
        }
        return [weak, info, error = opened.error] {
            if (auto self = weak.lock()) self->opened(info, error);
        };
    });
}

void TileSet::opened(const TileSetInfo& info, const std::string& error) {
    // The library may have detached the set while the file was being opened.
    if (!library_) return;
    std::string file = path_.filename().string();
    if (!error.empty()) {
        state_ = State::Refused;
        library_->log_.log("map tiles: " + file + " refused (" + error + "), the " + std::string(mapTypeName(type_)) +
                           " map shows its grid");
    } else {
        state_ = State::Ready;
        info_ = info;
        info_.name = toValidUtf8(info_.name);
        info_.attribution = toValidUtf8(info_.attribution);
        library_->log_.write("tiles", std::string(mapTypeName(type_)) + " " + EventLog::quoted(info_.name) + " " +
                                          (info_.format.empty() ? "?" : info_.format) + " z" +
                                          std::to_string(info_.minZoom) + "-" + std::to_string(info_.maxZoom));
    }
    // Both outcomes redraw: a Ready set can now be asked for tiles, and a Refused one leaves the
    // grid.
    notify();
}

const CairoSurface* TileSet::tile(TileKey key) {
    if (!library_ || state_ != State::Ready) return nullptr;
    // The map type is part of the key because the cache is shared: the same z/x/y exists in each
    // type's set.
    return library_->cache_.find({static_cast<int>(type_), key});
}

bool TileSet::mayHave(TileKey key) const {
    if (state_ != State::Ready || !key.valid() || key.z < info_.minZoom || key.z > info_.maxZoom) return false;
    if (absent_.count(key)) return false;
    if (info_.bounds) {
        // Key x and y divided by n give the tile's corners as fractions of the world square. At
        // zoom 1, n is 2, so tile x=1, y=0 runs from 0.5 to 1 across and from 0 to 0.5 down. A
        // tile that only touches an edge of the bounds counts as outside.
        double n = key.tilesPerSide();
        Coordinate northWest = coordinateAt({key.x / n, key.y / n});
        Coordinate southEast = coordinateAt({(key.x + 1) / n, (key.y + 1) / n});
        const GeoBounds& b = *info_.bounds;
        if (southEast.longitude <= b.west || northWest.longitude >= b.east || northWest.latitude <= b.south ||
            southEast.latitude >= b.north)
            return false;
    }
    return true;
}

bool TileSet::request(TileKey key) {
    if (!library_ || !mayHave(key) || pending(key)) return false;
    CachedTileKey cached{static_cast<int>(type_), key};
    if (library_->cache_.contains(cached)) return false;
    // The count belongs to the library, so the limit is shared by the map types' sets. A refusal
    // here records nothing, which leaves the key free to be asked for later.
    if (library_->inFlight_ >= TileLibrary::kMaxInFlight) return false;
    // The key and the count go up together here and come down in arrived(); a path that skipped
    // arrived() would leave the tile pending and its slot taken.
    pending_.insert(key);
    ++library_->inFlight_;
    library_->worker_.submit([file = file_, key, weak = weak_from_this()]() -> RunLoop::Callback {
        Outcome outcome = Outcome::Absent;
        CairoSurface tile;
        if (file->file) {
            MBTilesFile::Read read = file->file->read(key);
            if (read.status == MBTilesFile::ReadStatus::Found) {
                tile = decodeTile(read.bytes);
                // A tile that was found but gave no surface is Broken, not Absent, so that it gets
                // reported.
                outcome = tile ? Outcome::Decoded : Outcome::Broken;
            } else if (read.status == MBTilesFile::ReadStatus::Failed) {
                outcome = Outcome::Broken;
            }
        }
        return [weak, key, tile, outcome] {
            if (auto self = weak.lock()) self->arrived(key, tile, outcome);
        };
    });
    return true;
}

void TileSet::arrived(TileKey key, CairoSurface tile, Outcome outcome) {
    // Cleared even when detached, since it is the set's own; the in-flight count is the library's
    // and is reached only while there is one.
    pending_.erase(key);
    if (!library_) return;
    --library_->inFlight_;
    if (outcome == Outcome::Decoded) {
        ++decoded_;
        library_->cache_.insert({static_cast<int>(type_), key}, std::move(tile));
    } else {
        if (absent_.size() >= kMaxRememberedAbsent) absent_.clear();
        // Broken tiles are remembered along with absent ones, so mayHave() turns both away. Once
        // the memory is cleared, either kind can be asked for again.
        absent_.insert(key);
        if (outcome == Outcome::Broken && !reportedBroken_) {
            // Once a set: a broken file would otherwise fill the log.
            reportedBroken_ = true;
            library_->log_.log("map tiles: " + path_.filename().string() + " has a tile that does not decode (" +
                               std::to_string(key.z) + "/" + std::to_string(key.x) + "/" + std::to_string(key.y) +
                               "), drawn from a coarser one");
        }
    }
    // Also after an absent or broken tile: a slot has come free, and the redraw can ask for tiles
    // the limit turned away.
    notify();
}

void TileSet::watch(const std::shared_ptr<View>& view) {
    // Views that are gone are dropped first, so the list does not grow as maps come and go.
    std::erase_if(watchers_, [](const std::weak_ptr<View>& w) { return w.expired(); });
    for (const auto& w : watchers_) {
        if (w.lock() == view) return;
    }
    watchers_.push_back(view);
}

void TileSet::notify() {
    for (const auto& w : watchers_) {
        if (auto view = w.lock()) view->setNeedsDisplay();
    }
}

}  // namespace zv
