#pragma once
// The platform's map tiles: a folder with one MBTiles file per map type (standard.mbtiles,
// satellite.mbtiles, hybrid.mbtiles), one worker thread that reads and decodes them, and one
// cache of decoded tiles shared by every map. Main thread only.
#include <array>
#include <filesystem>
#include <memory>

#include "platform/core/EventLog.h"
#include "platform/core/RunLoop.h"
#include "platform/map/MapType.h"
#include "platform/map/TileCache.h"
#include "platform/map/TileSet.h"
#include "platform/map/TileWorker.h"

namespace zv {

class TileLibrary {
public:
    // An empty folder means no tiles at all: every map shows its grid.
    TileLibrary(std::filesystem::path folder, RunLoop& loop, EventLog& log,
                std::size_t cacheBudget = TileCache::kDefaultBudget);
    ~TileLibrary();
    TileLibrary(const TileLibrary&) = delete;
    TileLibrary& operator=(const TileLibrary&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    // Where maps write what they do.
    EventLog& log() { return log_; }
    // The set for a map type, opening at its first use.
    std::shared_ptr<TileSet> set(MapType type);
    // Stops the worker; the sets ask for nothing more. The owner calls it before the loop goes.
    void stop();

    // At most this many tiles on their way at once, so a fast pan cannot queue a backlog.
    static constexpr std::size_t kMaxInFlight = 64;

private:
    friend class TileSet;

    std::filesystem::path folder_;
    EventLog& log_;
    TileCache cache_;
    TileWorker worker_;
    std::array<std::shared_ptr<TileSet>, 3> sets_;
    std::size_t inFlight_ = 0;
    bool stopped_ = false;
};

}  // namespace zv
