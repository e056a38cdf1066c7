#pragma once
// The loop's side of one tile set: its state, what it says of itself, and the requests for
// its tiles, which the library's worker reads and decodes. Main thread only.
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/graphics/CairoHandles.h"
#include "platform/map/MBTilesFile.h"
#include "platform/map/MapType.h"
#include "platform/map/TileKey.h"

namespace zv {

class TileLibrary;
class View;

class TileSet : public std::enable_shared_from_this<TileSet> {
public:
    enum class State { Closed, Opening, Ready, Refused };

    TileSet(TileLibrary& library, MapType type, std::filesystem::path file);

    MapType type() const { return type_; }
    State state() const { return state_; }
    // What the file says of itself; meaningful once Ready.
    const TileSetInfo& info() const { return info_; }

    // Starts opening the file on the worker; the set has no tiles until it is Ready.
    void open();
    // A decoded tile from the library's cache, marked as just used; nullptr when not there.
    const CairoSurface* tile(TileKey key);
    // Ready, within the zoom range and bounds, and not known to be absent.
    bool mayHave(TileKey key) const;
    bool pending(TileKey key) const { return pending_.count(key) != 0; }
    // Asks for a tile that is neither cached nor on its way; false when it was not asked for
    // (the set cannot have it, or the worker has enough to do: ask again at the next frame).
    bool request(TileKey key);
    // Views to redraw when the set opens or a tile arrives; each is held weakly.
    void watch(const std::shared_ptr<View>& view);

    // How many tiles this set has decoded.
    unsigned decodedCount() const { return decoded_; }

    // The library is going away: nothing more is asked of it.
    void detach() { library_ = nullptr; }

private:
    struct File;
    enum class Outcome { Decoded, Absent, Broken };
    void opened(const TileSetInfo& info, const std::string& error);
    void arrived(TileKey key, CairoSurface tile, Outcome outcome);
    void notify();

    TileLibrary* library_;
    MapType type_;
    std::filesystem::path path_;
    std::shared_ptr<File> file_;  // used by the worker alone
    State state_ = State::Closed;
    TileSetInfo info_;
    std::unordered_set<TileKey, TileKeyHash> pending_;
    std::unordered_set<TileKey, TileKeyHash> absent_;
    std::vector<std::weak_ptr<View>> watchers_;
    unsigned decoded_ = 0;
    bool reportedBroken_ = false;
};

}  // namespace zv
