#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "TestPlatform.h"
#include "platform/core/Clock.h"
#include "platform/core/EventLog.h"
#include "platform/core/RunLoop.h"
#include "platform/location/NmeaReplaySource.h"

using namespace zv;

namespace {

// Fix i of a log: latitude 50 + i / 1e5 (so its place tells its order), at the given second of the day.
std::string fix(int i, int second) {
    char body[128];
    std::snprintf(body, sizeof body, "GPRMC,%02d%02d%02d,A,%02d%07.4f,N,00200.0000,W,0.0,0.0,181226,,", second / 3600,
                  second / 60 % 60, second % 60, 50, i * 60 / 1e5);
    unsigned sum = 0;
    for (const char* c = body; *c; ++c) sum ^= static_cast<unsigned char>(*c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return "$" + std::string(body) + tail;
}

}  // namespace

// Three and a half windows of fixes, the first half all at one time (a log that repeats its time),
// the rest a second apart: each is reported once, in order, at its time, and no more than a window
// and a half is ever read ahead of what was reported.
TEST(NmeaReplay, ALongLogIsReplayedInOrderReadingAheadOnlyAWindow) {
    const int count = int(NmeaReplaySource::kWindow * 7 / 2), same = count / 2;
    zvtest::TempFolder folder;
    std::string log;
    for (int i = 0; i < count; ++i) log += fix(i, 36000 + std::max(0, i - same));
    folder.writeText("long.nmea", log);

    VirtualClock clock;
    RunLoop loop;
    loop.setWaitsForWork(true);
    std::ostringstream out;
    EventLog eventLog(clock, &out);
    NmeaReplaySource source(loop, clock, eventLog, folder.path / "long.nmea");
    std::vector<LocationFix> fixes;
    size_t mostAhead = 0;
    source.start([&](const LocationFix& f) {
        fixes.push_back(f);
        mostAhead = std::max(mostAhead, source.fixesAhead());
    });
    // As the headless host steps: posts (and the windows they wait for) first, then what is due.
    for (double t = 0; t <= count - same + 1; t += 0.5) {
        clock.advanceTo(t);
        loop.takeForeignPosts();
        while (loop.runOneDue(clock.now())) {
        }
    }
    source.stop();
    ASSERT_EQ(fixes.size(), size_t(count)) << out.str();
    for (int i = 0; i < count; ++i) {
        ASSERT_NEAR(fixes[i].coordinate.latitude, 50 + i / 1e5, 1e-7) << i;
        ASSERT_EQ(fixes[i].timestamp, i <= same ? 0 : std::ceil((i - same) * 2) / 2) << i;
    }
    EXPECT_LE(mostAhead, NmeaReplaySource::kWindow * 3 / 2);
}
