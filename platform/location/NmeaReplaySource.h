#pragma once
// Positions from NMEA 0183 sentences. A regular file is a recorded log, replayed in time: each fix
// is reported when as much time has passed since start() as passed in the log since its first fix
// (on the platform clock, so a virtual clock replays it instantly and the same on every run).
// Anything else (a serial device, a pipe) is live: each fix is reported as it arrives.
// A reader thread parses the stream and posts fixes to the loop; it never blocks the loop. A log is
// read ahead a window at a time (kWindow fixes), when the fixes still to come run low, and only the
// next fix waits on a timer, so a replay costs the same for each fix however long the log.
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/EventLog.h"
#include "platform/core/RunLoop.h"
#include "platform/location/LocationSource.h"
#include "platform/location/NmeaSentence.h"

namespace zv {

class NmeaReplaySource final : public LocationSource {
public:
    static constexpr size_t kWindow = 4096;

    NmeaReplaySource(RunLoop& loop, const Clock& clock, EventLog& log, std::filesystem::path file);
    ~NmeaReplaySource() override;

    void start(Sink sink) override;
    void stop() override;
    std::string describe() const override { return "nmea " + file_.string(); }
    // The fixes of a log read and not yet reported: never much more than a window.
    size_t fixesAhead() const;

private:
    struct Replay;    // the main-thread side of one start(): where posted fixes land
    struct Requests;  // windows of a log asked of the reader, each with its work token
    static void read(std::stop_token stop, std::filesystem::path file, bool recorded, RunLoop& loop,
                     std::weak_ptr<Replay> replay, std::shared_ptr<Requests> requests);

    RunLoop& loop_;
    const Clock& clock_;
    EventLog& log_;
    std::filesystem::path file_;
    std::shared_ptr<Replay> replay_;
    std::shared_ptr<Requests> requests_;
    std::jthread reader_;
};

}  // namespace zv
