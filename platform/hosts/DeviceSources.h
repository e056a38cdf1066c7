#pragma once
// The sources that talk to devices and services of the machine (a V4L2 camera, gpsd, GeoClue). They
// live in a module of their own, loaded only by a run whose options name one of them, so that other
// runs do not load libgps, GeoClue's and D-Bus's libraries and all they pull in.
#include <memory>
#include <string>

#include "platform/core/Clock.h"
#include "platform/core/EventLog.h"
#include "platform/core/RunLoop.h"
#include "platform/location/LocationSource.h"
#include "platform/media/CameraDevice.h"

namespace zv {

// What the module offers, found by name (zvDeviceSources) when it is loaded.
struct DeviceSources {
    // The camera at `path`, or nullptr with `error` saying why.
    std::unique_ptr<CameraDevice> (*openCamera)(const std::string& path, RunLoop& loop, std::string& error);
    std::unique_ptr<LocationSource> (*gpsd)(RunLoop& loop, const Clock& clock, EventLog& log, const std::string& host,
                                            int port);
    std::unique_ptr<LocationSource> (*geoClue)(RunLoop& loop, const Clock& clock, EventLog& log,
                                               const std::string& desktopId);
};

}  // namespace zv

extern "C" const zv::DeviceSources* zvDeviceSources();
