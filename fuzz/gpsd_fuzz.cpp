// gpsd's JSON of any bytes, one report a line, read by libgps as the client reads a connection's
// lines: whatever it calls a position is a real place with a sane accuracy, and only a report that
// was understood gives one.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/location/GpsdReport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        zv::GpsdReport report = zv::readGpsdReport(line);
        if (!report.position) continue;
        const auto& c = *report.position;
        if (!report.understood || !std::isfinite(c.latitude) || !std::isfinite(c.longitude) ||
            std::abs(c.latitude) > 90 || std::abs(c.longitude) > 180)
            __builtin_trap();
        if (!(report.accuracy == -1 || (std::isfinite(report.accuracy) && report.accuracy >= 0))) __builtin_trap();
    }
    return 0;
}
