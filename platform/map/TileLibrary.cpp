/*
 * Makes each map type's tile set at its first use, and detaches the sets when the worker stops.
 */
#include "platform/map/TileLibrary.h"

namespace zv {

TileLibrary::TileLibrary(std::filesystem::path folder, RunLoop& loop, EventLog& log, std::size_t cacheBudget)
    : folder_(std::move(folder)), log_(log), cache_(cacheBudget), worker_(loop) {}

TileLibrary::~TileLibrary() { stop(); }

std::shared_ptr<TileSet> TileLibrary::set(MapType type) {
    auto& set = sets_.at(static_cast<std::size_t>(type));
    if (!set) {
        std::filesystem::path file =
            folder_.empty() ? std::filesystem::path() : folder_ / (std::string(mapTypeName(type)) + ".mbtiles");
        set = std::make_shared<TileSet>(*this, type, file);
        // A set first made after stop() starts detached, so open() below returns before it reaches
        // the stopped worker.
        if (stopped_) set->detach();
    }
    set->open();
    return set;
}

void TileLibrary::stop() {
    if (stopped_) return;
    stopped_ = true;
    worker_.stop();
    for (auto& set : sets_) {
        if (set) set->detach();
    }
}

}  // namespace zv
