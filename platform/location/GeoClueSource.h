#pragma once
// Positions from the system's location service, GeoClue 2, over D-Bus (libgeoclue's proxies). A
// reader thread runs its own GLib main context on a connection of its own to the system bus (so the
// bus going away ends nothing but this source), asks the manager for a client, starts it and posts
// each reported position to the loop. A service that is absent or goes away is said once in the
// platform log and asked again every few seconds; one that refuses is said once and left alone
// until the next start. Nothing it does blocks the loop.
#include <memory>
#include <string>
#include <thread>

#include "platform/core/EventLog.h"
#include "platform/core/RunLoop.h"
#include "platform/location/LocationSource.h"

namespace zv {

class Clock;

class GeoClueSource final : public LocationSource {
public:
    // `desktopId` is the name GeoClue's permissions know the program by.
    GeoClueSource(RunLoop& loop, const Clock& clock, EventLog& log, std::string desktopId);
    ~GeoClueSource() override;

    void start(Sink sink) override;
    void stop() override;
    std::string describe() const override { return "geoclue"; }

private:
    struct Delivery;
    struct Session;
    class Reader;

    RunLoop& loop_;
    const Clock& clock_;
    EventLog& log_;
    std::string desktopId_;
    std::shared_ptr<Delivery> delivery_;
    std::shared_ptr<Session> session_;
    std::jthread reader_;
};

}  // namespace zv
