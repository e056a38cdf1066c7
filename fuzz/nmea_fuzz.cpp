// The NMEA reader on arbitrary lines: it never crashes, and whatever it calls a fix is a real
// place on the earth with a sane time and precision.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/location/NmeaSentence.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view line(reinterpret_cast<const char*>(data), size);
    auto fix = zv::parseNmeaSentence(line);
    if (!fix) return 0;
    const auto& c = fix->coordinate;
    if (!std::isfinite(c.latitude) || !std::isfinite(c.longitude) || std::abs(c.latitude) > 90 ||
        std::abs(c.longitude) > 180)
        std::abort();
    if (fix->timeOfDay && (*fix->timeOfDay < 0 || *fix->timeOfDay >= 86401)) std::abort();
    if (fix->hdop && !std::isfinite(*fix->hdop)) std::abort();
    return 0;
}
