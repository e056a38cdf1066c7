// The whole NMEA reader on an arbitrary recorded log: the replay source reads the file on its
// thread, splits it into lines (however long, however ended), parses each and schedules the fixes
// in the log's own time on a virtual clock. It never crashes, and the fixes it reports are real
// places, in file order, at times that never go back and stay finite.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/EventLog.h"
#include "platform/core/RunLoop.h"
#include "platform/location/NmeaReplaySource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("zv-nmea-log-fuzz-" + std::to_string(::getpid()) + ".nmea");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    zv::VirtualClock clock;
    std::ostringstream text;
    zv::EventLog log(clock, &text);
    zv::RunLoop loop;
    loop.setWaitsForWork(true);
    std::vector<zv::LocationFix> fixes;
    {
        zv::NmeaReplaySource source(loop, clock, log, file);
        source.start([&](const zv::LocationFix& fix) { fixes.push_back(fix); });
        // Every post of the reader, then every scheduled fix, up to the clock's end.
        loop.takeForeignPosts();
        while (loop.runOneDue(clock.now())) {
        }
        while (auto due = loop.nextDue()) {
            if (*due > zv::kClockEnd) break;
            clock.advanceTo(std::max(*due, clock.now()));
            while (loop.runOneDue(clock.now())) {
            }
            loop.takeForeignPosts();  // the next window of the log, when the replay asked for it
        }
        source.stop();
    }
    double last = 0;
    for (const auto& fix : fixes) {
        const auto& c = fix.coordinate;
        if (!std::isfinite(c.latitude) || !std::isfinite(c.longitude) || std::abs(c.latitude) > 90 ||
            std::abs(c.longitude) > 180)
            std::abort();
        if (!std::isfinite(fix.timestamp) || fix.timestamp < last || fix.timestamp > zv::kClockEnd) std::abort();
        if (!std::isfinite(fix.horizontalAccuracy)) std::abort();
        last = fix.timestamp;
    }
    return 0;
}
