#pragma once
// The event log: one line an event, "T EVENT FIELDS", T the clock in seconds.
// It is the one seam end-to-end tests read. Every line is printable (see
// Printable.h): control bytes that the content carries are written escaped.
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace zv {

class Clock;

class EventLog {
public:
    EventLog(const Clock& clock, std::ostream* out) : clock_(clock), out_(out) {}

    void write(std::string_view event, std::string_view fields = {});
    // The platform log: diagnostic text, newlines written as \n.
    void log(std::string_view text);

    // A write that did not reach the stream (a full disk, a closed file) marks the log failed; later
    // writes are dropped. `reason` says why, as the system reports it. The handler runs once, at the
    // first failure, so that a host can end its run.
    bool failed() const { return failed_; }
    const std::string& failure() const { return failure_; }
    void setFailureHandler(std::function<void(const std::string& reason)> handler) { onFailure_ = std::move(handler); }

    // Text in double quotes, with '"' and '\' escaped and the rest made printable.
    static std::string quoted(std::string_view text);
    static std::string seconds(double value);  // three decimals

private:
    const Clock& clock_;
    std::ostream* out_;
    bool failed_ = false;
    std::string failure_;
    std::function<void(const std::string&)> onFailure_;
};

}  // namespace zv
