// The system's location service: a GeoClue 2 stand-in (python-dbusmock and a template of ours) on
// a private D-Bus bus that each test starts and ends, never the machine's own.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "CameraViewController.h"
#include "CaptureScreen.h"
#include "TestPlatform.h"
#include "platform/core/Clock.h"
#include "platform/location/GeoClueSource.h"
#include "platform/location/LocationManager.h"
#include "platform/location/LocationService.h"
#include "platform/media/TestCamera.h"

// POSIX leaves this for the program to declare. It is read again at each spawn, so a child sees
// what setenv changed before it started.
extern char** environ;

using namespace zv;

namespace {

constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kBusDaemon = "/usr/bin/dbus-daemon";

// Starts args[0], which must be a full path as posix_spawn does not search PATH. The child's
// standard output goes to `out` when one is given, otherwise to /dev/null, and its error output is
// dropped. Returns 0 when the start fails, a value that end() passes over.
pid_t spawn(const std::vector<std::string>& args, int out = -1) {
    std::vector<char*> argv;
    // The pointers borrow from `args`, which outlives the call.
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out >= 0)
        posix_spawn_file_actions_adddup2(&actions, out, 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Asks the process to stop and blocks until it has, so the caller can count on its bus connection
// being closed. The guard matters: kill with 0 would signal the test's own process group, and with
// -1 nearly everything the user runs.
void end(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// A bus of the test's own, named as the system bus for this process and its children; with
// `service`, a GeoClue stand-in on it, with the template's parameters.
struct PrivateGeoClue {
    pid_t bus = 0, mock = 0;
    // Empty means the variable was not set at all, so the destructor removes it instead of setting
    // it to an empty string.
    std::optional<std::string> savedAddress;
    std::string skip;  // why the test cannot run here

    explicit PrivateGeoClue(std::optional<std::string> parameters) {
        if (const char* old = std::getenv("DBUS_SYSTEM_BUS_ADDRESS")) savedAddress = old;
        if (access(kBusDaemon, X_OK) != 0 || access(kPython, X_OK) != 0) {
            skip = "dbus-daemon or python3 not installed";
            return;
        }
        int fds[2];
        if (pipe(fds) != 0) return;
        // With --nofork the daemon stays the direct child, so the pid kept here is the one to
        // signal and wait for. It writes its address to descriptor 1, which spawn() ties to the
        // pipe.
        bus = spawn({kBusDaemon, "--session", "--nofork", "--print-address=1"}, fds[1]);
        // This process must give up its write end, or the read below would never see the end of
        // the pipe if the daemon died without printing.
        close(fds[1]);
        // Read byte by byte up to the newline, which also holds the constructor back until the
        // daemon has an address to give.
        std::string address;
        char c;
        while (bus && read(fds[0], &c, 1) == 1 && c != '\n') address += c;
        close(fds[0]);
        setenv("DBUS_SYSTEM_BUS_ADDRESS", address.c_str(), 1);
        if (parameters) {
            if (spawnMock(*parameters) == 0) skip = "python3-dbusmock not installed";
        }
    }
    pid_t spawnMock(const std::string& parameters) {
        std::string probe = std::string(kPython) + " -c 'import dbusmock' 2>/dev/null";
        if (std::system(probe.c_str()) != 0) return 0;
        mock = spawn({kPython, "-m", "dbusmock", "--system", "-t", std::string(ZV_TEST_DATA) + "/geoclue_mock.py", "-p",
                      parameters});
        return mock;
    }
    ~PrivateGeoClue() {
        end(mock);
        end(bus);
        if (savedAddress)
            setenv("DBUS_SYSTEM_BUS_ADDRESS", savedAddress->c_str(), 1);
        else
            unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    }
};

struct Recorder : LocationManagerDelegate {
    std::vector<LocationFix> fixes;
    void locationManagerDidUpdateToLocation(LocationManager&, const LocationFix& fix, const LocationFix*) override {
        fixes.push_back(fix);
    }
};

// A source on its own loop, stepped in real time until `done` or a bound that only a broken set-up
// reaches.
struct Reading {
    // The clock, loop and log come before the service whose source is given them, so they are also
    // destroyed after it.
    RealClock clock;
    RunLoop loop;
    std::ostringstream out;
    EventLog log{clock, &out};
    LocationService service{std::make_unique<GeoClueSource>(loop, clock, log, "zarvello-test"), clock, log};
    // Held here because the manager does not keep its delegate alive.
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    LocationManager manager{service};

    Reading() { manager.setDelegate(recorder); }
    // Checks `done` before each 20 ms step, so 15 seconds means at most 750 steps and a condition
    // already met costs nothing. It does not tell whether the condition was met; callers check
    // that afterwards. A `done` that is always false simply lets the time pass.
    void until(const std::function<bool()>& done, double seconds = 15) {
        for (int i = 0; i < seconds * 50 && !done(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            // Work posted by other threads is taken in first, then run. With 1e300 as the time,
            // whatever is queued counts as due.
            loop.takeForeignPosts();
            while (loop.runOneDue(1e300)) {
            }
        }
    }
    // How often the line is in the log, from the given offset on.
    std::size_t count(const std::string& line, std::size_t from = 0) const {
        const std::string text = out.str();
        std::size_t n = 0;
        for (auto at = text.find(line, from); at != std::string::npos; at = text.find(line, at + 1)) ++n;
        return n;
    }
};

}  // namespace

// Each half has its own scope, so the first bus is gone and the variable restored before the
// second bus starts. A skip in the first half leaves the whole test, which is why the second does
// not ask again.
TEST(GeoClueSource, FollowsTheServiceAndSaysWhenItRefuses) {
    {
        PrivateGeoClue geoclue(R"({"latitude": 56.79812, "longitude": -2.34465, "accuracy": 12.5})");
        if (!geoclue.skip.empty()) GTEST_SKIP() << geoclue.skip;
        Reading r;
        r.manager.startUpdatingLocation();
        r.until([&] { return !r.recorder->fixes.empty(); });
        r.manager.stopUpdatingLocation();
        ASSERT_FALSE(r.recorder->fixes.empty()) << r.out.str();
        EXPECT_DOUBLE_EQ(r.recorder->fixes[0].coordinate.latitude, 56.79812);
        EXPECT_DOUBLE_EQ(r.recorder->fixes[0].coordinate.longitude, -2.34465);
        EXPECT_DOUBLE_EQ(r.recorder->fixes[0].horizontalAccuracy, 12.5);
        EXPECT_EQ(r.count("refused"), 0u) << r.out.str();
    }
    {
        PrivateGeoClue geoclue(R"({"refuse": true})");
        Reading r;
        r.manager.startUpdatingLocation();
        r.until([&] { return r.count("location: GeoClue refused") > 0; });
        r.until([] { return false; }, 0.5);  // nothing more is said, and no position comes
        r.manager.stopUpdatingLocation();
        // The newline at the end makes this match the whole message, and the half second above
        // gives a repeat time to show.
        EXPECT_EQ(r.count("location: GeoClue refused: the program is not allowed to see the position\n"), 1u)
            << r.out.str();
        EXPECT_TRUE(r.recorder->fixes.empty());
    }
}

TEST(GeoClueSource, AServiceThatGoesAwayIsSaidOnceAndFollowedAgainWhenItReturns) {
    const std::string parameters = R"({"latitude": 10.5, "longitude": 20.25})";
    PrivateGeoClue geoclue(parameters);
    if (!geoclue.skip.empty()) GTEST_SKIP() << geoclue.skip;
    Reading r;
    r.manager.startUpdatingLocation();
    r.until([&] { return !r.recorder->fixes.empty(); });
    // Exactly one fix is needed here, since the wait for the return below looks for a total of
    // two.
    ASSERT_EQ(r.recorder->fixes.size(), 1u) << r.out.str();
    const std::size_t followed = r.out.str().size();  // what the stand-in's own start-up made said before
    end(geoclue.mock);
    // The process has been waited for, so its pid must not be signalled again by the destructor.
    geoclue.mock = 0;
    r.until([&] { return r.count("location: lost GeoClue; trying again") > 0; });
    // A second of absence leaves room for retries, which must add no lines.
    r.until([] { return false; }, 1);
    geoclue.spawnMock(parameters);
    r.until([&] { return r.recorder->fixes.size() == 2; });
    r.manager.stopUpdatingLocation();
    EXPECT_EQ(r.count("location: lost GeoClue; trying again\n", followed), 1u) << r.out.str();
    EXPECT_EQ(r.count("no GeoClue service", followed), 0u) << r.out.str();  // one line for the whole absence
    EXPECT_EQ(r.count("location: connected to GeoClue\n", followed), 1u) << r.out.str();
    ASSERT_EQ(r.recorder->fixes.size(), 2u);
    EXPECT_DOUBLE_EQ(r.recorder->fixes[1].coordinate.longitude, 20.25);
}

TEST(GeoClueSource, NoServiceIsSaidOnceAndNeverBlocks) {
    for (bool withBus : {true, false}) {
        PrivateGeoClue geoclue(std::nullopt);
        if (!geoclue.skip.empty()) GTEST_SKIP() << geoclue.skip;
        // A path with no socket makes connecting itself fail, while the first pass connects and
        // finds no service. The destructor still restores the address saved before either.
        if (!withBus) setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/zarvello-test-bus", 1);
        Reading r;
        r.manager.startUpdatingLocation();
        // Past the first few retries: still one line.
        r.until([] { return false; }, 1.5);
        auto stopping = std::chrono::steady_clock::now();
        r.manager.stopUpdatingLocation();  // joins the reader promptly, even while it waits to retry
        EXPECT_LT(std::chrono::steady_clock::now() - stopping, std::chrono::milliseconds(500));
        EXPECT_EQ(r.count("location: no GeoClue service on the system bus; trying again\n"), 1u)
            << (withBus ? "bus, no service: " : "no bus: ") << r.out.str();
    }
}

namespace {

// The capture screen with a test camera and GeoClue for positions.
struct CaptureWithGeoClue : zvtest::CaptureScreen {
    // Hands the base a function that replaces the camera and location factories; the source gets
    // the platform's own loop, clock and log.
    CaptureWithGeoClue()
        : zvtest::CaptureScreen([](PlatformServices& s) {
              s.camera = [](RunLoop&, EventLog&) { return std::make_unique<TestCamera>(); };
              s.locationSource = [](RunLoop& loop, const Clock& clock, EventLog& log) {
                  return std::make_unique<GeoClueSource>(loop, clock, log, "zarvello-test");
              };
          }) {}
    // Real time passes for the service; the virtual clock steps with it.
    void waitFor(const std::function<bool()>& done, double seconds = 15) {
        for (int i = 0; i < seconds * 50 && !done(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            platform.wait(0.02);
        }
    }
};

}  // namespace

TEST(GeoClueSource, AFixReachesTheCaptureForm) {
    PrivateGeoClue geoclue(R"({"latitude": 56.79812, "longitude": -2.34465})");
    if (!geoclue.skip.empty()) GTEST_SKIP() << geoclue.skip;
    CaptureWithGeoClue s;
    // A latitude of 0 stands for no position yet, which works because the one sent is not 0.
    s.waitFor([&] { return s.screen->position().latitude != 0; });
    s.deliverPicture();
    auto& window = s.platform.app->window();
    auto form = zvtest::viewNamed(window, "saveViewDetail");
    ASSERT_TRUE(form && form->superview());
    // 0.79812 of a degree is 47.8872 minutes, and 0.8872 of a minute is 53.23 seconds. In the
    // longitude, 0.34465 gives 20.679 minutes and then 40.74 seconds, with the minus sign shown as
    // W.
    EXPECT_EQ(zvtest::viewNamed<Label>(window, "latlabel")->text(), "56º 47' 53.23s N ") << s.platform.log.str();
    EXPECT_EQ(zvtest::viewNamed<Label>(window, "longlabel")->text(), "2º 20' 40.74s W ");
}

TEST(GeoClueSource, WithoutTheServiceTheLogSaysSoOnceAndTheMapStillWorks) {
    PrivateGeoClue geoclue(std::nullopt);
    if (!geoclue.skip.empty()) GTEST_SKIP() << geoclue.skip;
    CaptureWithGeoClue s;
    const std::string line = "location: no GeoClue service on the system bus; trying again";
    s.waitFor([&] { return s.platform.log.str().find(line) != std::string::npos; });
    s.waitFor([] { return false; }, 1);
    s.screen->mapButtonAction(s.sender);
    s.platform.wait(1);
    std::string log = s.platform.log.str();
    auto first = log.find(line);
    // Must stop the test when nothing is found: npos + 1 wraps to 0, and the next search would
    // start from the beginning.
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(line, first + 1), std::string::npos) << log;
    // The map shows, and a drag moves it.
    MapView& map = *s.screen->myMapView();
    EXPECT_EQ(map.alpha(), 1);
    Coordinate before = map.centerCoordinate();
    // Ten moves of 8 points take the finger from 160 to 240. The map follows it to the right, so
    // the centre moves west and its longitude falls.
    s.platform.app->touchDown(1, {160, 240});
    for (int i = 1; i <= 10; ++i) {
        s.platform.wait(1.0 / 60);
        s.platform.app->touchMove(1, {160 + 8.0 * i, 240});
    }
    // The finger rests before it lifts.
    s.platform.wait(0.2);
    s.platform.app->touchUp(1, {240, 240});
    s.platform.wait(1);
    EXPECT_LT(map.centerCoordinate().longitude, before.longitude);
}
