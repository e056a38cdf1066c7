/*
 * Wraps the making of a camera and two kinds of location source in plain functions and gathers
 * their addresses in one constant table, which the exported function hands out.
 */
#include "platform/hosts/DeviceSources.h"

#include "platform/location/GeoClueSource.h"
#include "platform/location/GpsdSource.h"
#include "platform/media/V4l2Camera.h"

namespace zv {
namespace {

std::unique_ptr<CameraDevice> openCamera(const std::string& path, RunLoop& loop, std::string& error) {
    return V4l2Camera::open(path, loop, error);
}

std::unique_ptr<LocationSource> gpsd(RunLoop& loop, const Clock& clock, EventLog& log, const std::string& host,
                                     int port) {
    return std::make_unique<GpsdSource>(loop, clock, log, host, port);
}

std::unique_ptr<LocationSource> geoClue(RunLoop& loop, const Clock& clock, EventLog& log,
                                        const std::string& desktopId) {
    return std::make_unique<GeoClueSource>(loop, clock, log, desktopId);
}

// Filled by position, so the order must stay that of the struct's fields.
constexpr DeviceSources kSources{openCamera, gpsd, geoClue};

}  // namespace
}  // namespace zv

// C linkage keeps the name unmangled, so a lookup by name finds it.
extern "C" const zv::DeviceSources* zvDeviceSources() { return &zv::kSources; }
