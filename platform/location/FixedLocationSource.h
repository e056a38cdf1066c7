#pragma once
// One fixed position, reported once at each start, on the loop's next iteration.
#include <memory>

#include "platform/core/RunLoop.h"
#include "platform/location/LocationSource.h"

namespace zv {

class FixedLocationSource final : public LocationSource {
public:
    FixedLocationSource(RunLoop& loop, Coordinate coordinate) : loop_(loop), coordinate_(coordinate) {}
    ~FixedLocationSource() override { stop(); }

    void start(Sink sink) override;
    void stop() override;
    std::string describe() const override { return "fixed"; }

private:
    RunLoop& loop_;
    Coordinate coordinate_;
    RunLoop::TimerId pending_ = 0;
};

}  // namespace zv
