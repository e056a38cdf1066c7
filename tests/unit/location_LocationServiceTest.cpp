/*
 * Follows location fixes from a source through LocationService to the managers that are updating,
 * and from them to their delegates. The replay and fixed sources run on a virtual clock that Loop
 * moves in small steps, so arrival times can be checked closely. The gpsd tests use real time
 * instead and poll the run loop until something arrives. Fixes from a source show up while the
 * test steps the loop, whereas service.inject reaches the delegates before it returns. Recorder
 * keeps what a delegate was told, and the tests hold it because a manager does not.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <sstream>
#include <thread>

#include "TestPlatform.h"
#include "platform/core/Clock.h"
#include "platform/core/EventLog.h"
#include "platform/core/RunLoop.h"
#include "platform/location/FixedLocationSource.h"
#include "platform/location/GpsdSource.h"
#include "platform/location/LocationManager.h"
#include "platform/location/LocationService.h"
#include "platform/location/NmeaReplaySource.h"

using namespace zv;

namespace {

// Records every update with the time it arrived.
struct Recorder : LocationManagerDelegate {
    // Only referred to, so the clock must outlive the recorder.
    const Clock& clock;
    std::vector<std::pair<double, LocationFix>> updates;
    // One entry for each update, at the same index: whether a previous fix came with it.
    std::vector<bool> hadOld;
    // Runs after the update is recorded, so a hook that destroys a manager still leaves this
    // delivery counted.
    std::function<void()> onUpdate;
    explicit Recorder(const Clock& c) : clock(c) {}
    void locationManagerDidUpdateToLocation(LocationManager&, const LocationFix& fix, const LocationFix* old) override {
        updates.emplace_back(clock.now(), fix);
        hadOld.push_back(old != nullptr);
        if (onUpdate) onUpdate();
    }
};

// The loop, clock and log of a virtual-clock platform, stepped as the headless host steps.
struct Loop {
    VirtualClock clock;
    RunLoop loop;
    std::ostringstream out;
    EventLog log{clock, &out};
    Loop() { loop.setWaitsForWork(true); }
    // Moves the clock in steps and after each runs only what is due by then, so an event is seen
    // up to one step late. The last step is cut to land on the end. The 1e-9 keeps rounding from
    // adding a tiny extra step: one second at 0.05 is 20 steps.
    void runFor(double seconds, double step = 0.05) {
        double end = clock.now() + seconds;
        while (clock.now() < end - 1e-9) {
            clock.advanceTo(std::min(end, clock.now() + step));
            loop.takeForeignPosts();
            while (loop.runOneDue(clock.now())) {
            }
        }
    }
};

// A checksummed RMC sentence, as receivers (and gpsd) write them.
std::string rmc(const char* time, const char* lat, const char* lon) {
    // Positions are written as degrees and minutes run together: 5647.8872 is 56 + 47.8872 / 60 =
    // 56.79812, and 00220.6790 is 2 + 20.679 / 60 = 2.34465, negative for W. The A marks the fix
    // as valid.
    std::string body = std::string("GPRMC,") + time + ",A," + lat + ",N," + lon + ",W,0.0,0.0,181226,,";
    // The checksum is the exclusive or of the characters between $ and *, so both are added
    // afterwards. It never exceeds FF, and the tail with its terminator takes 6 of the 8 bytes.
    unsigned sum = 0;
    for (char c : body) sum ^= static_cast<unsigned char>(c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return "$" + body + tail;
}

TEST(LocationService, ReplaysARecordedLogInItsOwnTime) {
    Loop l;
    zvtest::TempFolder folder;
    // Four sentences but three fixes: the GSV one describes satellites and has no position. The
    // times set the pace, 1 s and 3.5 s after the first.
    folder.writeText("walk.nmea", rmc("100000", "5647.8872", "00220.6790") + "$GPGSV,1,1,00*79\n" +
                                      rmc("100001", "5647.8900", "00220.6800") +
                                      rmc("100003.5", "5647.9000", "00220.7000"));
    LocationService service(std::make_unique<NmeaReplaySource>(l.loop, l.clock, l.log, folder.path / "walk.nmea"),
                            l.clock, l.log);
    auto recorder = std::make_shared<Recorder>(l.clock);
    LocationManager manager(service);
    manager.setDelegate(recorder);
    l.runFor(1);  // nothing arrives before the start
    manager.startUpdatingLocation();
    l.runFor(10);
    ASSERT_EQ(recorder->updates.size(), 3u);
    EXPECT_NEAR(recorder->updates[0].first, 1.05, 1e-9);  // at the first step after the start
    // The tolerance is one step of 0.05 plus a little for rounding.
    EXPECT_NEAR(recorder->updates[1].first - recorder->updates[0].first, 1.0, 0.051);
    EXPECT_NEAR(recorder->updates[2].first - recorder->updates[0].first, 3.5, 0.051);
    EXPECT_NEAR(recorder->updates[0].second.coordinate.latitude, 56.79812, 1e-6);
    EXPECT_NEAR(recorder->updates[0].second.coordinate.longitude, -2.34465, 1e-6);
    // The first update has no earlier fix to pass along.
    EXPECT_EQ(recorder->hadOld, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(manager.location()->coordinate.latitude, recorder->updates[2].second.coordinate.latitude);
}

TEST(LocationService, StoppingDropsWhatIsStillToComeAndRestartingReplaysAgain) {
    Loop l;
    zvtest::TempFolder folder;
    // The fixes lie five seconds apart, so one second of running delivers only the first.
    folder.writeText("walk.nmea", rmc("100000", "5647.8872", "00220.6790") + rmc("100005", "5647.9000", "00220.7000"));
    LocationService service(std::make_unique<NmeaReplaySource>(l.loop, l.clock, l.log, folder.path / "walk.nmea"),
                            l.clock, l.log);
    auto recorder = std::make_shared<Recorder>(l.clock);
    LocationManager manager(service);
    manager.setDelegate(recorder);
    manager.startUpdatingLocation();
    l.runFor(1);
    manager.stopUpdatingLocation();
    l.runFor(10);
    EXPECT_EQ(recorder->updates.size(), 1u);
    manager.startUpdatingLocation();
    l.runFor(10);
    // One from before the stop and both from the replay, which begins again at the top of the log.
    EXPECT_EQ(recorder->updates.size(), 3u);
}

TEST(LocationService, AnUnreadableLogSaysSoAndSendsNothing) {
    Loop l;
    LocationService service(std::make_unique<NmeaReplaySource>(l.loop, l.clock, l.log, "/nonexistent/walk.nmea"),
                            l.clock, l.log);
    auto recorder = std::make_shared<Recorder>(l.clock);
    LocationManager manager(service);
    manager.setDelegate(recorder);
    manager.startUpdatingLocation();
    l.runFor(1);
    // The failure shows in the log alone; the delegate hears nothing.
    EXPECT_TRUE(recorder->updates.empty());
    EXPECT_NE(l.out.str().find("cannot read /nonexistent/walk.nmea"), std::string::npos) << l.out.str();
}

TEST(LocationService, EveryUpdatingManagerHearsEachFixUntilItStops) {
    Loop l;
    LocationService service(std::make_unique<FixedLocationSource>(l.loop, Coordinate{56.5, -2.5}), l.clock, l.log);
    auto a = std::make_shared<Recorder>(l.clock), b = std::make_shared<Recorder>(l.clock);
    // On the heap so that the test can destroy it while the other manager goes on.
    auto first = std::make_unique<LocationManager>(service);
    LocationManager second(service);
    first->setDelegate(a);
    second.setDelegate(b);
    first->startUpdatingLocation();
    second.startUpdatingLocation();
    // Both managers are updating before the loop first runs, so the source's report reaches both.
    l.runFor(0.1);
    EXPECT_EQ(a->updates.size(), 1u);  // a fixed source reports once per start
    service.inject({10, 20});
    EXPECT_EQ(a->updates.size(), 2u);
    EXPECT_EQ(b->updates.size(), 2u);
    first.reset();  // a manager that goes away stops by itself
    service.inject({11, 21});
    EXPECT_EQ(b->updates.size(), 3u);
    second.stopUpdatingLocation();
    // The service stops running when its last updating manager does.
    EXPECT_FALSE(service.running());
    service.inject({12, 22});
    EXPECT_EQ(b->updates.size(), 3u);
    // A fix that nobody listens for is logged instead of delivered, with six decimals.
    EXPECT_NE(l.out.str().find("location 12.000000 22.000000 unheard"), std::string::npos) << l.out.str();
}

TEST(LocationService, ADelegateThatStopsAnotherManagerMidDeliveryIsSafe) {
    Loop l;
    LocationService service(std::make_unique<NoLocationSource>(), l.clock, l.log);
    auto a = std::make_shared<Recorder>(l.clock), b = std::make_shared<Recorder>(l.clock);
    auto first = std::make_unique<LocationManager>(service);
    auto second = std::make_unique<LocationManager>(service);
    first->setDelegate(a);
    second->setDelegate(b);
    // Destroys the second manager while the service is still handing out the fix, so its delegate
    // must not be called any more, though it was updating when the delivery began.
    a->onUpdate = [&] { second.reset(); };
    first->startUpdatingLocation();
    second->startUpdatingLocation();
    service.inject({1, 2});
    EXPECT_EQ(a->updates.size(), 1u);
    EXPECT_TRUE(b->updates.empty());
    // The test's pointer is the only owner, so the reset destroys the recorder. Had the manager
    // kept a strong reference, this weak pointer would still be alive at the end.
    std::weak_ptr<Recorder> gone = a;
    a.reset();  // a delegate that is gone is not called
    service.inject({3, 4});
    EXPECT_TRUE(gone.expired());
}

// A real gpsd, fed an NMEA log by gpsfake from the gpsd-clients package.
TEST(LocationService, FollowsGpsd) {
    if (access("/usr/bin/gpsfake", X_OK) != 0 || access("/usr/sbin/gpsd", X_OK) != 0)
        GTEST_SKIP() << "gpsfake or gpsd not installed";
    zvtest::TempFolder folder;
    std::string log;
    // Sixty sentences one second apart, from 100000 to 100059, so the seconds keep their two
    // digits.
    for (int s = 0; s < 60; ++s) {
        char time[16];
        std::snprintf(time, sizeof time, "1000%02d", s);
        log += rmc(time, "5647.8872", "00220.6790");
    }
    folder.writeText("walk.nmea", log);
    // A port the system has free now, so that runs side by side do not meet at one.
    int port = 0;
    {
        // Binding to port 0 makes the system pick one. It is read back and the probe closed, so
        // that gpsd can take it.
        int probe = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        ::close(probe);
    }
    // Named variables, because argv keeps pointers into them until the spawn.
    std::string portText = std::to_string(port), logPath = (folder.path / "walk.nmea").string();
    // The log repeats, so whenever the source connects there is a fix to come.
    const char* argv[] = {"/usr/bin/gpsfake", "-q", "-c", "0.05", "-P", portText.c_str(), logPath.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // Its own process group, so the daemon it starts goes with it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 means a new group whose number is the child's own pid, which is what the kill with
    // -pid relies on.
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, &attributes, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);

    RealClock clock;
    RunLoop loop;
    std::ostringstream out;
    EventLog eventLog(clock, &out);
    LocationService service(std::make_unique<GpsdSource>(loop, clock, eventLog, "127.0.0.1", port), clock, eventLog);
    auto recorder = std::make_shared<Recorder>(clock);
    LocationManager manager(service);
    manager.setDelegate(recorder);
    manager.startUpdatingLocation();
    // Waits for the daemon to come up and report (gpsfake is slow to start on a busy machine);
    // bounded so a broken set-up fails instead of hanging.
    for (int i = 0; i < 900 && recorder->updates.empty(); ++i) {
        // 900 rounds of 50 ms, at least 45 seconds before giving up.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        loop.takeForeignPosts();
        while (loop.runOneDue(1e300)) {
        }
    }
    // Stopped before the daemon is killed, so the source does not take its end for a lost
    // connection.
    manager.stopUpdatingLocation();
    // Comes before the checks, so a failed one does not leave gpsfake and gpsd running. The
    // negative pid reaches the whole group, while waitpid collects only gpsfake, the direct child.
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    ASSERT_FALSE(recorder->updates.empty()) << out.str();
    // Looser than in the replay test, as the numbers have passed through gpsd; 1e-5 of a degree of
    // latitude is about a metre.
    EXPECT_NEAR(recorder->updates[0].second.coordinate.latitude, 56.79812, 1e-5);
    EXPECT_NEAR(recorder->updates[0].second.coordinate.longitude, -2.34465, 1e-5);
}

TEST(LocationService, NoGpsdIsSaidOnceAndNeverBlocks) {
    RealClock clock;
    RunLoop loop;
    std::ostringstream out;
    EventLog eventLog(clock, &out);
    // Port 1 is one where no gpsd is expected to listen.
    LocationService service(std::make_unique<GpsdSource>(loop, clock, eventLog, "127.0.0.1", 1), clock, eventLog);
    LocationManager manager(service);
    manager.startUpdatingLocation();
    // Ends at the first text in the log, or after 100 rounds of 20 ms, about two seconds.
    for (int i = 0; i < 100 && out.str().empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        loop.takeForeignPosts();
        while (loop.runOneDue(1e300)) {
        }
    }
    manager.stopUpdatingLocation();  // joins the reader promptly even while it waits to retry
    EXPECT_NE(out.str().find("no gpsd at 127.0.0.1:1"), std::string::npos) << out.str();
}

}  // namespace
