#include "platform/location/NmeaReplaySource.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <system_error>

namespace zv {
namespace {

constexpr int kPollMilliseconds = 200;
constexpr size_t kLongestLine = 4096;  // NMEA sentences are at most 82 bytes; anything longer is noise
// Metres of error for one unit of horizontal dilution of precision, a common rough rule.
constexpr double kMetresPerHdop = 5;

}  // namespace

struct NmeaReplaySource::Replay {
    Sink sink;
    EventLog& log;
    const Clock& clock;
    RunLoop& loop;
    bool recorded;
    double startedAt;
    std::optional<double> firstLogTime;
    double lastDue;
    double lastLogTime = 0;
    long dayOffset = 0;
    std::vector<RunLoop::TimerId> scheduled;

    Replay(Sink s, EventLog& g, const Clock& c, RunLoop& l, bool rec)
        : sink(std::move(s)), log(g), clock(c), loop(l), recorded(rec), startedAt(c.now()), lastDue(startedAt) {}
    ~Replay() {
        for (auto id : scheduled) loop.cancel(id);
    }

    void arrived(const NmeaFix& fix) {
        LocationFix out{fix.coordinate, fix.hdop ? *fix.hdop * kMetresPerHdop : -1, 0};
        if (!recorded) {
            out.timestamp = clock.now();
            sink(out);
            return;
        }
        double due = lastDue;
        if (fix.timeOfDay) {
            double logTime = fix.day ? *fix.day * 86400.0 + *fix.timeOfDay : *fix.timeOfDay + dayOffset * 86400.0;
            // A log without dates that runs past midnight.
            if (!fix.day && firstLogTime && logTime + 43200 < lastLogTime) {
                ++dayOffset;
                logTime += 86400;
            }
            if (!firstLogTime) firstLogTime = logTime;
            lastLogTime = logTime;
            due = std::max(lastDue, startedAt + (logTime - *firstLogTime));
        }
        lastDue = due;
        auto id = std::make_shared<RunLoop::TimerId>(0);
        *id = loop.schedule(due, [this, out, id]() mutable {
            std::erase(scheduled, *id);
            out.timestamp = clock.now();
            sink(out);
        });
        scheduled.push_back(*id);
    }
};

NmeaReplaySource::NmeaReplaySource(RunLoop& loop, const Clock& clock, EventLog& log, std::filesystem::path file)
    : loop_(loop), clock_(clock), log_(log), file_(std::move(file)) {}

NmeaReplaySource::~NmeaReplaySource() { stop(); }

void NmeaReplaySource::start(Sink sink) {
    stop();
    std::error_code ec;
    bool recorded = std::filesystem::is_regular_file(file_, ec);
    replay_ = std::make_shared<Replay>(std::move(sink), log_, clock_, loop_, recorded);
    // Repeatable runs wait for a log to be read; for a live device, which never ends, only for it to open.
    RunLoop::WorkToken work = loop_.beginWork();
    reader_ = std::jthread(read, file_, recorded, std::ref(loop_), std::weak_ptr<Replay>(replay_), std::move(work));
}

void NmeaReplaySource::stop() {
    if (reader_.joinable()) {
        reader_.request_stop();
        reader_.join();
    }
    replay_.reset();  // drops its pending fixes; posts still in flight find it gone
}

void NmeaReplaySource::read(std::stop_token stop, std::filesystem::path file, bool recorded, RunLoop& loop,
                            std::weak_ptr<Replay> replay, RunLoop::WorkToken work) {
    auto post = [&](std::function<void(Replay&)> f) {
        loop.postFromAnyThread([replay, f = std::move(f)] {
            if (auto r = replay.lock()) f(*r);
        });
    };
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        std::string message = "location: cannot read " + file.string() + ": " + std::generic_category().message(errno);
        post([message](Replay& r) { r.log.log(message); });
        return;
    }
    if (!recorded) work.release();
    std::string pending;
    char buffer[4096];
    while (!stop.stop_requested()) {
        pollfd p{fd, POLLIN, 0};
        int ready = ::poll(&p, 1, kPollMilliseconds);
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) continue;
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n <= 0) {
            if (recorded || n < 0) break;  // the end of a log, or a device that went away
            continue;
        }
        pending.append(buffer, static_cast<size_t>(n));
        size_t start = 0;
        for (size_t eol; (eol = pending.find('\n', start)) != std::string::npos; start = eol + 1) {
            if (auto fix = parseNmeaSentence(std::string_view(pending).substr(start, eol - start))) {
                post([fix = *fix](Replay& r) { r.arrived(fix); });
            }
        }
        pending.erase(0, start);
        if (pending.size() > kLongestLine) pending.clear();
    }
    if (recorded && !pending.empty()) {
        if (auto fix = parseNmeaSentence(pending)) post([fix = *fix](Replay& r) { r.arrived(fix); });
    }
    ::close(fd);
    work.release();
}

}  // namespace zv
