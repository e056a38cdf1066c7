#pragma once
// Where positions come from. A source is started and stopped on the main thread; it hands every
// fix to its sink on the main loop, and never after stop() has returned.
#include <functional>
#include <string>

#include "platform/location/LocationFix.h"

namespace zv {

class LocationSource {
public:
    using Sink = std::function<void(const LocationFix&)>;

    virtual ~LocationSource() = default;
    virtual void start(Sink sink) = 0;
    virtual void stop() = 0;
    // For the log: "none", "fixed", "nmea FILE", "gpsd HOST:PORT".
    virtual std::string describe() const = 0;
};

// A phone without positioning: nothing ever arrives.
class NoLocationSource final : public LocationSource {
public:
    void start(Sink) override {}
    void stop() override {}
    std::string describe() const override { return "none"; }
};

}  // namespace zv
