#pragma once
// Reads the position sentences of an NMEA 0183 stream: RMC (recommended minimum) and GGA (fix data),
// from any talker ($GP, $GN, $GL, ...). Everything else, and any sentence whose checksum is present
// and wrong, is not a fix.
#include <optional>
#include <string_view>

#include "platform/core/Coordinate.h"

namespace zv {

struct NmeaFix {
    Coordinate coordinate;
    // UTC seconds since midnight, when the sentence carries a time.
    std::optional<double> timeOfDay;
    // Days since 1970-01-01, when the sentence carries a date (RMC only).
    std::optional<long> day;
    // Horizontal dilution of precision (GGA only).
    std::optional<double> hdop;
};

// One line, with or without its line ending; nothing for a sentence that holds no valid fix.
std::optional<NmeaFix> parseNmeaSentence(std::string_view line);

}  // namespace zv
