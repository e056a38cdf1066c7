#pragma once
// The platform's positioning, shared by every location manager: it runs its source while at least
// one manager is updating, and hands each fix to all of them on the main loop.
#include <memory>
#include <vector>

#include "platform/core/EventLog.h"
#include "platform/location/LocationSource.h"

namespace zv {

class Clock;
class LocationManager;

class LocationService {
public:
    LocationService(std::unique_ptr<LocationSource> source, const Clock& clock, EventLog& log);
    ~LocationService();
    LocationService(const LocationService&) = delete;
    LocationService& operator=(const LocationService&) = delete;

    // A fix from outside the source (the headless host's `location` command), delivered at once.
    void inject(Coordinate coordinate);
    const LocationSource& source() const { return *source_; }
    bool running() const { return !updating_.empty(); }

    // Called by managers only.
    void managerStarted(LocationManager& manager);
    void managerStopped(LocationManager& manager);

private:
    void deliver(const LocationFix& fix);

    std::unique_ptr<LocationSource> source_;
    const Clock& clock_;
    EventLog& log_;
    std::vector<LocationManager*> updating_;
};

}  // namespace zv
