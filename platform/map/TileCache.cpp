/*
 * Pairs a list in order of use with a hash index into its nodes, so finding, promoting and
 * evicting need no scan. The list, the index and bytes_ must change together.
 */
#include "platform/map/TileCache.h"

namespace zv {
namespace {
std::size_t pixelBytes(const CairoSurface& s) {
    return static_cast<std::size_t>(cairo_image_surface_get_stride(s.get())) *
           static_cast<std::size_t>(cairo_image_surface_get_height(s.get()));
}
}  // namespace

const CairoSurface* TileCache::find(const CachedTileKey& key) {
    auto found = index_.find(key);
    if (found == index_.end()) return nullptr;
    // Splicing moves the node without copying, so the iterator in the index stays valid.
    entries_.splice(entries_.begin(), entries_, found->second);
    return &found->second->tile;
}

void TileCache::insert(const CachedTileKey& key, CairoSurface tile) {
    if (auto found = index_.find(key); found != index_.end()) {
        bytes_ -= found->second->bytes;
        entries_.erase(found->second);
        index_.erase(found);
    }
    std::size_t bytes = pixelBytes(tile);
    entries_.push_front({key, std::move(tile), bytes});
    index_[key] = entries_.begin();
    bytes_ += bytes;
    // The tile just added always stays, even alone over budget.
    while (bytes_ > budget_ && entries_.size() > 1) {
        // The size and key are read from the entry, so pop_back comes last.
        bytes_ -= entries_.back().bytes;
        index_.erase(entries_.back().key);
        entries_.pop_back();
    }
}

}  // namespace zv
