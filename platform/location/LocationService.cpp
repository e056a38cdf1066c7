/*
 * Runs one source for all updating managers: the first to register starts it, the last to leave
 * stops it. Fixes from the source and from inject() meet in deliver(), which logs them and goes
 * through updating_.
 */
#include "platform/location/LocationService.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/Clock.h"
#include "platform/location/LocationManager.h"

namespace zv {
namespace {

std::string degrees(double value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6f", value);
    return buf;
}

}  // namespace

LocationService::LocationService(std::unique_ptr<LocationSource> source, const Clock& clock, EventLog& log)
    : source_(source ? std::move(source) : std::make_unique<NoLocationSource>()), clock_(clock), log_(log) {}

// The source's sink captures `this`, so it must stop first.
LocationService::~LocationService() { source_->stop(); }

void LocationService::managerStarted(LocationManager& manager) {
    bool first = updating_.empty();
    // Added before the source starts, so a fix delivered during start() is heard.
    updating_.push_back(&manager);
    if (first) source_->start([this](const LocationFix& fix) { deliver(fix); });
}

void LocationService::managerStopped(LocationManager& manager) {
    std::erase(updating_, &manager);
    if (updating_.empty()) source_->stop();
}

void LocationService::inject(Coordinate coordinate) { deliver({coordinate, 0, clock_.now()}); }

void LocationService::deliver(const LocationFix& fix) {
    std::string where = degrees(fix.coordinate.latitude) + " " + degrees(fix.coordinate.longitude);
    if (updating_.empty()) {
        log_.write("location", where + " unheard");
        return;
    }
    log_.write("location", where);
    // A delegate may stop or destroy managers, its own or others', while it is called.
    auto managers = updating_;
    // With A, B and C listed, if A's delegate destroys B, the search skips B's stale pointer
    // without following it.
    for (LocationManager* manager : managers) {
        if (std::find(updating_.begin(), updating_.end(), manager) != updating_.end()) manager->receive(fix);
    }
}

}  // namespace zv
