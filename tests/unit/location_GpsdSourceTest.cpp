// The gpsd client against servers that misbehave: one that sends an endless line, one that sends
// garbage as fast as it can, one that sends what makes libgps's own reader loop for ever.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/EventLog.h"
#include "platform/core/RunLoop.h"
#include "platform/location/GpsdReport.h"
#include "platform/location/GpsdSource.h"

using namespace zv;

namespace {

// Mode 3 is a fix with altitude in gpsd's protocol, and eph is the horizontal error in metres,
// which the reader gives back as the accuracy. The line end is part of the text, so it can be sent
// as it is, and the parser test shows that it is accepted there too.
const char* const kTpv =
    "{\"class\":\"TPV\",\"device\":\"/dev/ttyUSB0\",\"mode\":3,\"lat\":56.79812,\"lon\":-2.34465,\"eph\":4.5}\r\n";

// A server on a free local port; each connection it takes runs `serve(socket, index)` on its thread.
class FakeGpsd {
public:
    using Serve = std::function<void(int socket, int index, const std::atomic<bool>& stop)>;
    // Port 0 in the zeroed address lets the system choose, and getsockname reads the choice back.
    // The socket is listening before the constructor returns, so a client can connect at once,
    // even if the thread has not reached accept yet.
    explicit FakeGpsd(Serve serve) : serve_(std::move(serve)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 8);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // Connections are served one after another: the next is accepted only when `serve` has
        // returned, and `index` counts them from 0. A `serve` that ignores `stop` would hold up
        // the destructor's join.
        thread_ = std::thread([this] {
            for (int index = 0; !stop_; ++index) {
                int socket = ::accept(listener_, nullptr, nullptr);
                if (socket < 0) break;
                ++connections_;
                serve_(socket, index, stop_);
                ::close(socket);
            }
        });
    }
    // The flag goes first so that a running `serve` can leave its loop. The shutdown then wakes a
    // thread blocked in accept, which closing the descriptor alone would not do on Linux. The join
    // comes before the members the thread uses are destroyed.
    ~FakeGpsd() {
        stop_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        thread_.join();
    }
    int port() const { return port_; }
    int connections() const { return connections_; }

private:
    Serve serve_;
    int listener_ = -1;
    int port_ = 0;
    // Atomic, like the counter, because the test's thread and the server's both use them without a
    // lock.
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::thread thread_;
};

// A send may take only part of the bytes, so the rest is offered again until none is left.
// MSG_NOSIGNAL turns a client that has gone into a false result; without it SIGPIPE would end the
// whole test program.
bool sendAll(int socket, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t sent = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
}

// The client on a real clock, its posts taken as the window host takes them.
struct Client {
    RealClock clock;
    RunLoop loop;
    std::ostringstream out;
    EventLog log{clock, &out};
    std::vector<LocationFix> fixes;
    // Declared last, so it is built after the loop, log and list it works with and destroyed
    // before them.
    GpsdSource source;
    explicit Client(int port) : source(loop, clock, log, "127.0.0.1", port) {
        source.start([this](const LocationFix& fix) { fixes.push_back(fix); });
    }
    // Steps the loop every 20 ms until the time is up or `done` holds. An empty `done` is never
    // called, and the full time passes.
    void runFor(double seconds, const std::function<bool()>& done = {}) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end && !(done && done())) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            loop.takeForeignPosts();
            while (loop.runOneDue(1e300)) {
            }
        }
    }
    int count(const std::string& text) const {
        int n = 0;
        for (size_t at = out.str().find(text); at != std::string::npos; at = out.str().find(text, at + 1)) ++n;
        return n;
    }
};

// Counts the processor time of all threads in this process, the fake server's included. A thread
// blocked in send or asleep adds nothing, so a high figure means that reading or sending is
// spinning.
double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

TEST(GpsdReport, OnlyAWellFormedReportIsReadAndOnlyAFixAtARealPlaceIsAPosition) {
    // `understood` tells whether the line counts as a report, `position` whether it also yields a
    // place. Latitude 91.0 is understood but gives none, as it lies beyond the pole.
    struct Case {
        const char* line;
        bool understood;
        bool position;
    } cases[] = {
        {kTpv, true, true},
        {"{\"class\":\"TPV\",\"mode\":1}", true, false},                                  // no fix yet
        {"{\"class\":\"TPV\",\"mode\":2,\"lat\":91.0,\"lon\":1.0}", true, false},        // off the earth
        {"{\"class\":\"VERSION\",\"release\":\"3.22\",\"proto_major\":3}", true, false},  // the greeting
        {"{\"class\":\"SKY\",\"satellites\":[]}", true, false},
        {"{\"foo\":1}", false, false},
        {"garbage", false, false},
        {"", false, false},
        {"{o\"class\":\"SKY\"", false, false},  // libgps's reader never returns from this one,
        {"{\"class\":\"TPV\",\"mode\":2,\"class\":\"ERROR\"}", true, false},  // nor from a second "class",
        {"{\"x\":[1],\"class\":\"TPV\"}", true, false},                            // nor an array before it
        {"{\"mode\":3,\"lat\":1.5,\"lon\":2.5,\"class\":\"TPV\"}", true, true},          // "class" last
        // nor a "class" in an object listed where gpsd lists none, or of another class than it lists
        {"{\"class\":\"SKY\",\"x\":[{\"PRN\":6,\"class\":\"ERROR\"}]}", false, false},
        {"{\"class\":\"DEVICES\",\"devices\":[{\"class\":\"TPV\",\"path\":\"/dev/x\"}]}", true, false},
        {"{\"class\":\"DEVICES\",\"devices\":[{\"class\":\"DEVICE\",\"path\":\"/dev/x\"}]}", true, false},
        {"{\"class\":\"POLL\",\"tpv\":[{\"class\":\"TPV\",\"mode\":3,\"lat\":1.5,\"lon\":2.5}]}", false, false},
        {"{\"class\":\"TPV\",\"mode\":3,\"lat\":1,\"lon\":2", false, false},  // cut short
    };
    for (const Case& c : cases) {
        // The checks go on after a failure and print the line, so one bad case does not hide the
        // others.
        GpsdReport report = readGpsdReport(c.line);
        EXPECT_EQ(report.understood, c.understood) << c.line;
        EXPECT_EQ(report.position.has_value(), c.position) << c.line;
    }
    GpsdReport fix = readGpsdReport(kTpv);
    ASSERT_TRUE(fix.position);
    EXPECT_DOUBLE_EQ(fix.position->latitude, 56.79812);
    EXPECT_DOUBLE_EQ(fix.position->longitude, -2.34465);
    EXPECT_DOUBLE_EQ(fix.accuracy, 4.5);
}

TEST(GpsdSource, AnEndlessLineIsALostConnectionSaidOnceAndRetriedEverLessOften) {
    FakeGpsd server([](int socket, int, const std::atomic<bool>& stop) {
        // There is no newline in it, so each chunk only makes the same line longer.
        std::string chunk(65536, 'x');
        while (!stop && sendAll(socket, chunk)) {
        }
    });
    Client client(server.port());
    double cpuBefore = processSeconds();
    client.runFor(5);
    double cpu = processSeconds() - cpuBefore;
    client.source.stop();
    EXPECT_EQ(client.count("lost gpsd"), 1) << client.out.str();
    // An accepted connection is not enough for this message: no report ever came.
    EXPECT_EQ(client.count("connected"), 0) << client.out.str();
    // Each connection lasts about two seconds of slow reading, then the waits grow: 250 ms, 500 ms, ...
    EXPECT_LE(server.connections(), 4);
    // A quarter of the five seconds, 1.25 s of processor time, is the most allowed.
    EXPECT_LT(cpu, 5 * 0.25) << "the reader kept a core busy";
}

TEST(GpsdSource, GarbageAsFastAsItComesDoesNotBusyACoreAndAFollowingDaemonIsFollowed) {
    // The first connection gets complete but meaningless lines until the client drops it. Any
    // later one gets a malformed line and one good report, and is then held open, since closing it
    // would count as a second loss.
    FakeGpsd server([](int socket, int index, const std::atomic<bool>& stop) {
        if (index == 0) {
            std::string lines;
            for (int i = 0; i < 4096; ++i) lines += "$GPGSV,garbage," + std::to_string(i) + "\n";
            while (!stop && sendAll(socket, lines)) {
            }
            return;
        }
        // What makes libgps's reader loop for ever, then a real report.
        sendAll(socket, std::string("{o\"class\":\"SKY\"\r\n") + kTpv);
        while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    });
    Client client(server.port());
    double cpuBefore = processSeconds();
    // Ends at the first fix; the eight seconds cover giving up on the garbage, the wait and the
    // new connection.
    client.runFor(8, [&] { return !client.fixes.empty(); });
    double cpu = processSeconds() - cpuBefore;
    client.source.stop();
    // The good report is sent once on the connection, so exactly one fix also shows that neither
    // the garbage nor the malformed line was taken for a position.
    ASSERT_EQ(client.fixes.size(), 1u) << client.out.str();
    EXPECT_DOUBLE_EQ(client.fixes[0].coordinate.latitude, 56.79812);
    EXPECT_EQ(client.count("lost gpsd"), 1) << client.out.str();
    // Two connections were made, but only the one that brought a report is announced.
    EXPECT_EQ(client.count("connected to gpsd"), 1) << client.out.str();
    EXPECT_LT(cpu, 1.0) << "the reader kept a core busy";
}

}  // namespace
