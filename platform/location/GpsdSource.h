#pragma once
// Positions from a gpsd daemon through libgps. A reader thread keeps a connection open, reads
// reports and posts each 2D or 3D fix to the loop; when gpsd is not there or goes away it says so
// once in the platform log and tries again every few seconds. Nothing it does blocks the loop.
#include <memory>
#include <string>
#include <thread>

#include "platform/core/EventLog.h"
#include "platform/core/RunLoop.h"
#include "platform/location/LocationSource.h"

namespace zv {

class Clock;

class GpsdSource final : public LocationSource {
public:
    GpsdSource(RunLoop& loop, const Clock& clock, EventLog& log, std::string host, int port);
    ~GpsdSource() override;

    void start(Sink sink) override;
    void stop() override;
    std::string describe() const override { return "gpsd " + host_ + ":" + std::to_string(port_); }

private:
    struct Delivery;
    static void read(std::stop_token stop, std::string host, std::string port, RunLoop& loop,
                     std::weak_ptr<Delivery> delivery);

    RunLoop& loop_;
    const Clock& clock_;
    EventLog& log_;
    std::string host_;
    int port_;
    std::shared_ptr<Delivery> delivery_;
    std::jthread reader_;
};

}  // namespace zv
