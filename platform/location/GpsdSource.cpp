#include "platform/location/GpsdSource.h"

#include <gps.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "platform/core/Clock.h"

namespace zv {
namespace {

constexpr int kWaitMicroseconds = 250000;  // how long one wait for data may take before checking for stop
// Tries again soon at first (a daemon that is just starting), then every few seconds.
constexpr auto kFirstRetry = std::chrono::milliseconds(250);
constexpr auto kLongestRetry = std::chrono::milliseconds(3000);

void sleepUnlessStopped(const std::stop_token& stop, std::chrono::milliseconds total) {
    for (auto slept = std::chrono::milliseconds(0); slept < total && !stop.stop_requested();
         slept += std::chrono::milliseconds(100))
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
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
    auto retry = kFirstRetry;
    while (!stop.stop_requested()) {
        gps_data_t data{};
        if (gps_open(host.c_str(), port.c_str(), &data) != 0) {
            post([where](Delivery& d) {
                if (!d.saidLost) d.log.log("location: no gpsd at " + where + "; trying again");
                d.saidLost = true;
            });
            sleepUnlessStopped(stop, retry);
            retry = std::min(retry * 2, kLongestRetry);
            continue;
        }
        retry = kFirstRetry;
        post([where](Delivery& d) {
            if (d.saidLost) d.log.log("location: connected to gpsd at " + where);
            d.saidLost = false;
        });
        gps_stream(&data, WATCH_ENABLE | WATCH_JSON, nullptr);
        bool lost = false;
        while (!stop.stop_requested() && !lost) {
            if (!gps_waiting(&data, kWaitMicroseconds)) continue;
            if (gps_read(&data, nullptr, 0) < 0) {
                lost = true;
                break;
            }
            if (!(data.set & LATLON_SET) || data.fix.mode < MODE_2D) continue;
            double lat = data.fix.latitude, lon = data.fix.longitude;
            if (!std::isfinite(lat) || !std::isfinite(lon) || std::abs(lat) > 90 || std::abs(lon) > 180) continue;
            double accuracy = std::isfinite(data.fix.eph) ? data.fix.eph : -1;
            post([lat, lon, accuracy](Delivery& d) { d.sink({{lat, lon}, accuracy, d.clock.now()}); });
        }
        gps_stream(&data, WATCH_DISABLE, nullptr);
        gps_close(&data);
        if (lost) {
            post([where](Delivery& d) {
                if (!d.saidLost) d.log.log("location: lost gpsd at " + where + "; trying again");
                d.saidLost = true;
            });
            sleepUnlessStopped(stop, retry);
        }
    }
}

}  // namespace zv
