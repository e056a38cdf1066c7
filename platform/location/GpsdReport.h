#pragma once
// What one line of gpsd's JSON says: whether it is a report gpsd sends at all (as opposed to bytes
// that are no gpsd JSON), and whether it is a position to hand on (a 2D or 3D fix at a real place).
// Only well-formed JSON reaches libgps, whose reader loops for ever on some malformed objects.
#include <optional>
#include <string_view>

#include "platform/core/Coordinate.h"

namespace zv {

struct GpsdReport {
    bool understood = false;  // a report gpsd sends (a fix or not), not garbage
    std::optional<Coordinate> position;
    double accuracy = -1;  // metres, negative when the report does not say
};

GpsdReport readGpsdReport(std::string_view line);

}  // namespace zv
