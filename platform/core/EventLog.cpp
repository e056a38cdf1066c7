/*
 * Builds each log line whole, then writes and flushes it at once, so a failing stream shows up at
 * the event that hit it. After the first failure nothing more is written.
 */
#include "platform/core/EventLog.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/core/Clock.h"
#include "platform/core/Printable.h"

namespace zv {

std::string EventLog::seconds(double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", value);
    return buf;
}

void EventLog::write(std::string_view event, std::string_view fields) {
    if (!out_ || failed_) return;
    std::string line = seconds(clock_.now());
    line += ' ';
    line += printable(event);
    if (!fields.empty()) {
        line += ' ';
        line += printable(fields);
    }
    line += '\n';
    errno = 0;
    *out_ << line << std::flush;
    if (*out_) return;
    // The stream keeps no reason; errno still holds the one of the failed write.
    failed_ = true;
    failure_ = errno != 0 ? std::strerror(errno) : "the write did not complete";
    // failed_ is already set here, so a write made by the handler returns at once instead of
    // calling it again.
    if (onFailure_) onFailure_(failure_);
}

void EventLog::log(std::string_view text) { write("log", text); }

std::string EventLog::quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    // Quotes and backslashes are escaped before this step, so a tab becomes \t while a backslash
    // followed by t becomes \\t.
    return printable(out) + '"';
}

}  // namespace zv
