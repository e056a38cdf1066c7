#include "platform/location/GpsdReport.h"

#include <gps.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace zv {

GpsdReport readGpsdReport(std::string_view line) {
    if (line.empty() || line.front() != '{' || !nlohmann::json::accept(line)) return {};
    // libgps reads a NUL-terminated buffer and writes into it while it parses.
    std::string buffer(line);
    auto data = std::make_unique<gps_data_t>();
    if (gps_unpack(buffer.data(), data.get()) != 0) return {};
    GpsdReport report;
    // Every report gpsd sends sets a flag of its own; an object libgps does not know sets none.
    report.understood = (data->set & ~(ONLINE_SET | PACKET_SET)) != 0;
    if (!(data->set & LATLON_SET) || data->fix.mode < MODE_2D) return report;
    double lat = data->fix.latitude, lon = data->fix.longitude;
    if (!std::isfinite(lat) || !std::isfinite(lon) || std::abs(lat) > 90 || std::abs(lon) > 180) return report;
    report.position = Coordinate{lat, lon};
    report.accuracy = std::isfinite(data->fix.eph) && data->fix.eph >= 0 ? data->fix.eph : -1;
    return report;
}

}  // namespace zv
