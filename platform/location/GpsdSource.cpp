#include "platform/location/GpsdSource.h"

#include <gps.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <thread>

#include "platform/core/Clock.h"
#include "platform/location/GpsdReport.h"

namespace zv {
namespace {

constexpr int kWaitMilliseconds = 250;  // how long one wait for data may take before checking for stop
constexpr size_t kLongestLine = 16384;  // gpsd's longest report (a sky view of many satellites) is a few KB
// Tries again soon at first (a daemon that is just starting), then every few seconds. Only a
// connection that brought a position counts as working and starts the waits short again, so a
// server that takes connections and drops them is not asked again and again.
constexpr auto kFirstRetry = std::chrono::milliseconds(250);
constexpr auto kLongestRetry = std::chrono::milliseconds(3000);
// Bytes that are no gpsd report: read slowly, so a stream of them does not busy a core, and after a
// run of them the connection counts as lost (a server at that port that is no gpsd).
constexpr auto kPauseAfterGarbage = std::chrono::milliseconds(50);
constexpr int kMostGarbage = 40;

void sleepUnlessStopped(const std::stop_token& stop, std::chrono::milliseconds total) {
    constexpr auto step = std::chrono::milliseconds(100);
    for (auto slept = std::chrono::milliseconds(0); slept < total && !stop.stop_requested(); slept += step)
        std::this_thread::sleep_for(std::min(step, total - slept));
}

}  // namespace

struct GpsdSource::Delivery {
    Sink sink;
    EventLog& log;
    const Clock& clock;
    bool saidLost = false;
};

GpsdSource::GpsdSource(RunLoop& loop, const Clock& clock, EventLog& log, std::string host, int port)
    : loop_(loop), clock_(clock), log_(log), host_(std::move(host)), port_(port) {}

GpsdSource::~GpsdSource() { stop(); }

void GpsdSource::start(Sink sink) {
    stop();
    delivery_ = std::make_shared<Delivery>(Delivery{std::move(sink), log_, clock_});
    reader_ = std::jthread(read, host_, std::to_string(port_), std::ref(loop_), std::weak_ptr<Delivery>(delivery_));
}

void GpsdSource::stop() {
    if (reader_.joinable()) {
        reader_.request_stop();
        reader_.join();
    }
    delivery_.reset();
}

void GpsdSource::read(std::stop_token stop, std::string host, std::string port, RunLoop& loop,
                      std::weak_ptr<Delivery> delivery) {
    auto post = [&](std::function<void(Delivery&)> f) {
        loop.postFromAnyThread([delivery, f = std::move(f)] {
            if (auto d = delivery.lock()) f(*d);
        });
    };
    std::string where = host + ":" + port;
    // One line for each change between working and not: said once, however often a retry fails.
    auto sayLost = [&](std::string message) {
        post([message = std::move(message)](Delivery& d) {
            if (!d.saidLost) d.log.log(message);
            d.saidLost = true;
        });
    };
    auto retry = kFirstRetry;
    while (!stop.stop_requested()) {
        gps_data_t data{};
        if (gps_open(host.c_str(), port.c_str(), &data) != 0) {
            sayLost("location: no gpsd at " + where + "; trying again");
            sleepUnlessStopped(stop, retry);
            retry = std::min(retry * 2, kLongestRetry);
            continue;
        }
        gps_stream(&data, WATCH_ENABLE | WATCH_JSON, nullptr);
        bool lost = false, working = false;
        int garbage = 0;
        // A line is judged here before libgps reads it (GpsdReport.h); lines past kLongestLine are
        // dropped whole, so an endless one costs no memory.
        auto take = [&](std::string_view line) {
            GpsdReport report = readGpsdReport(line);
            if (!report.understood) {
                if (++garbage >= kMostGarbage) lost = true;
                sleepUnlessStopped(stop, kPauseAfterGarbage);
                return;
            }
            garbage = 0;
            if (!report.position) return;
            if (!working) {
                working = true;
                retry = kFirstRetry;
                post([where](Delivery& d) {
                    if (d.saidLost) d.log.log("location: connected to gpsd at " + where);
                    d.saidLost = false;
                });
            }
            post([position = *report.position, accuracy = report.accuracy](Delivery& d) {
                d.sink({position, accuracy, d.clock.now()});
            });
        };
        std::string pending;
        bool overlong = false;
        while (!stop.stop_requested() && !lost) {
            pollfd ready{data.gps_fd, POLLIN, 0};
            int polled = ::poll(&ready, 1, kWaitMilliseconds);
            if (polled == 0 || (polled < 0 && errno == EINTR)) continue;
            char chunk[4096];
            ssize_t got = polled < 0 ? -1 : ::recv(data.gps_fd, chunk, sizeof chunk, MSG_DONTWAIT);
            if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
            if (got <= 0) {
                lost = true;
                break;
            }
            std::string_view bytes(chunk, static_cast<size_t>(got));
            while (!bytes.empty() && !lost && !stop.stop_requested()) {
                size_t end = bytes.find('\n');
                std::string_view part = bytes.substr(0, end);
                bytes = end == std::string_view::npos ? std::string_view{} : bytes.substr(end + 1);
                if (!overlong) {
                    pending.append(part);
                    if (pending.size() > kLongestLine) {
                        pending.clear();
                        overlong = true;
                    }
                }
                if (end == std::string_view::npos) {
                    if (overlong) take({});  // each piece of an endless line counts as garbage
                    break;
                }
                take(overlong ? std::string_view{} : std::string_view(pending));
                pending.clear();
                overlong = false;
            }
        }
        gps_stream(&data, WATCH_DISABLE, nullptr);
        gps_close(&data);
        if (lost) {
            sayLost("location: lost gpsd at " + where + "; trying again");
            sleepUnlessStopped(stop, retry);
            retry = std::min(retry * 2, kLongestRetry);
        }
    }
}

}  // namespace zv
