#include "platform/location/NmeaReplaySource.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>

namespace zv {
namespace {

constexpr int kPollMilliseconds = 200;
constexpr size_t kLongestLine = 4096;  // NMEA sentences are at most 82 bytes; anything longer is noise
// Metres of error for one unit of horizontal dilution of precision, a common rough rule.
constexpr double kMetresPerHdop = 5;

}  // namespace

// Windows asked of the reader: each ask holds a work token, so a repeatable run takes the window
// at the same step every time.
struct NmeaReplaySource::Requests {
    std::mutex mutex;
    std::condition_variable_any asked;
    std::deque<RunLoop::WorkToken> pending;

    void ask(RunLoop& loop) {
        {
            std::lock_guard lock(mutex);
            pending.push_back(loop.beginWork());
        }
        asked.notify_one();
    }
    // On the reader: the next ask, or nothing once stopped.
    std::optional<RunLoop::WorkToken> next(const std::stop_token& stop) {
        std::unique_lock lock(mutex);
        if (!asked.wait(lock, stop, [&] { return !pending.empty(); })) return std::nullopt;
        RunLoop::WorkToken token = std::move(pending.front());
        pending.pop_front();
        return token;
    }
};

struct NmeaReplaySource::Replay {
    Sink sink;
    EventLog& log;
    const Clock& clock;
    RunLoop& loop;
    bool recorded;
    std::shared_ptr<Requests> requests;
    double startedAt;
    std::optional<double> firstLogTime;
    double lastDue;
    double lastLogTime = 0;
    long dayOffset = 0;
    // The fixes read and not yet reported, in order, with when each is due; only the first waits on a timer.
    std::deque<std::pair<double, LocationFix>> coming;
    RunLoop::TimerId timer = 0;
    bool asking = true;  // start() asks for the first window
    bool ended = false;  // the whole log is read

    Replay(Sink s, EventLog& g, const Clock& c, RunLoop& l, bool rec, std::shared_ptr<Requests> r)
        : sink(std::move(s)), log(g), clock(c), loop(l), recorded(rec), requests(std::move(r)), startedAt(c.now()),
          lastDue(startedAt) {}
    ~Replay() {
        if (timer) loop.cancel(timer);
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
        coming.emplace_back(due, out);
    }

    void windowRead(const std::vector<NmeaFix>& fixes, bool end) {
        for (const NmeaFix& fix : fixes) arrived(fix);
        asking = false;
        ended = end;
        next();
    }

    // Asks for the next window once half of this one is reported, and waits for the next fix.
    void next() {
        if (!asking && !ended && coming.size() < kWindow / 2) {
            asking = true;
            requests->ask(loop);
        }
        // Every fix read is reported and the next window is still being read: a loop that waits for
        // work (a virtual clock's) takes it now, so its fixes are reported at their own times.
        if (coming.empty() && asking) loop.takeWorkResults();
        if (timer || coming.empty()) return;
        timer = loop.schedule(coming.front().first, [this] {
            timer = 0;
            LocationFix out = coming.front().second;
            coming.pop_front();
            next();
            out.timestamp = clock.now();
            sink(out);  // last: the sink may stop the replay
        });
    }
};

NmeaReplaySource::NmeaReplaySource(RunLoop& loop, const Clock& clock, EventLog& log, std::filesystem::path file)
    : loop_(loop), clock_(clock), log_(log), file_(std::move(file)) {}

NmeaReplaySource::~NmeaReplaySource() { stop(); }

void NmeaReplaySource::start(Sink sink) {
    stop();
    std::error_code ec;
    bool recorded = std::filesystem::is_regular_file(file_, ec);
    requests_ = std::make_shared<Requests>();
    replay_ = std::make_shared<Replay>(std::move(sink), log_, clock_, loop_, recorded, requests_);
    // Repeatable runs wait for a log's first window to be read; for a live device, which never ends,
    // only for it to open.
    requests_->ask(loop_);
    reader_ = std::jthread(read, file_, recorded, std::ref(loop_), std::weak_ptr<Replay>(replay_), requests_);
}

size_t NmeaReplaySource::fixesAhead() const { return replay_ ? replay_->coming.size() : 0; }

void NmeaReplaySource::stop() {
    if (reader_.joinable()) {
        reader_.request_stop();
        reader_.join();
    }
    replay_.reset();  // drops its pending fixes; posts still in flight find it gone
    requests_.reset();
}

void NmeaReplaySource::read(std::stop_token stop, std::filesystem::path file, bool recorded, RunLoop& loop,
                            std::weak_ptr<Replay> replay, std::shared_ptr<Requests> requests) {
    auto post = [&](std::function<void(Replay&)> f) {
        loop.postFromAnyThread([replay, f = std::move(f)] {
            if (auto r = replay.lock()) f(*r);
        });
    };
    std::optional<RunLoop::WorkToken> work = requests->next(stop);
    if (!work) return;
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        std::string message = "location: cannot read " + file.string() + ": " + std::generic_category().message(errno);
        post([message](Replay& r) { r.log.log(message); });
        return;
    }
    if (!recorded) work->release();
    std::string pending;
    std::vector<NmeaFix> window;
    char buffer[4096];
    auto take = [&](std::string_view line) {
        auto fix = parseNmeaSentence(line);
        if (!fix) return;
        if (recorded)
            window.push_back(*fix);
        else
            post([fix = *fix](Replay& r) { r.arrived(fix); });
    };
    while (!stop.stop_requested()) {
        if (recorded && window.size() >= kWindow) {
            // This window is read: hand it over, and wait until the replay asks for the next.
            work->postResult([replay, fixes = std::move(window)] {
                if (auto r = replay.lock()) r->windowRead(fixes, false);
            });
            window.clear();
            work->release();
            work = requests->next(stop);
            if (!work) break;
        }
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
        for (size_t eol; (eol = pending.find('\n', start)) != std::string::npos; start = eol + 1)
            take(std::string_view(pending).substr(start, eol - start));
        pending.erase(0, start);
        if (pending.size() > kLongestLine) pending.clear();
    }
    // Whatever ended the reading but a stop ends the log: the replay asks for nothing more.
    if (!stop.stop_requested() && !pending.empty()) take(pending);
    if (recorded && work) {
        work->postResult([replay, fixes = std::move(window)] {
            if (auto r = replay.lock()) r->windowRead(fixes, true);
        });
    }
    ::close(fd);
    if (work) work->release();
}

}  // namespace zv
