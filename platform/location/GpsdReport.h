#pragma once
// What one line of gpsd's JSON says: whether it is a report gpsd sends at all (as opposed to bytes
// that are no gpsd JSON), and whether it is a position to hand on (a 2D or 3D fix at a real place).
// libgps's reader loops for ever on some malformed objects, on a key given twice and on an array
// before "class", so it reads only what a JSON reader has read and written again as gpsd writes it.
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
