#pragma once
// The event log: one line an event, "T EVENT FIELDS", T the clock in seconds.
// It is the one seam end-to-end tests read.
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

    static std::string quoted(std::string_view text);
    static std::string seconds(double value);  // three decimals

private:
    const Clock& clock_;
    std::ostream* out_;
};

}  // namespace zv
