#pragma once
// Decoded tiles, most recently used first, within a budget of pixel bytes. Main thread only.
#include <cstddef>
#include <list>
#include <unordered_map>

#include "platform/graphics/CairoHandles.h"
#include "platform/map/TileKey.h"

namespace zv {

// A tile of one of the library's sets.
struct CachedTileKey {
    int set = 0;
    TileKey tile;
    friend bool operator==(const CachedTileKey&, const CachedTileKey&) = default;
};

class TileCache {
public:
    // 48 MiB: 192 tiles of 256 x 256 pixels, about six screens of the map at scale 2.
    static constexpr std::size_t kDefaultBudget = 48u << 20;

    explicit TileCache(std::size_t budgetBytes = kDefaultBudget) : budget_(budgetBytes) {}

    // The tile, marked as just used; nullptr when it is not here.
    const CairoSurface* find(const CachedTileKey& key);
    bool contains(const CachedTileKey& key) const { return index_.count(key) != 0; }
    // Adds or replaces; the least recently used tiles go until the rest fit.
    void insert(const CachedTileKey& key, CairoSurface tile);

    std::size_t size() const { return entries_.size(); }
    std::size_t bytes() const { return bytes_; }

private:
    struct Hash {
        std::size_t operator()(const CachedTileKey& k) const { return TileKeyHash()(k.tile) * 31 + k.set; }
    };
    struct Entry {
        CachedTileKey key;
        CairoSurface tile;
        std::size_t bytes;
    };
    std::size_t budget_;
    std::size_t bytes_ = 0;
    std::list<Entry> entries_;  // most recent first
    std::unordered_map<CachedTileKey, std::list<Entry>::iterator, Hash> index_;
};

}  // namespace zv
