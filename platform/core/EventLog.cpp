#include "platform/core/EventLog.h"

#include <cstdio>

#include "platform/core/Clock.h"

namespace zv {

std::string EventLog::seconds(double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", value);
    return buf;
}

void EventLog::write(std::string_view event, std::string_view fields) {
    if (!out_) return;
    std::string line = seconds(clock_.now());
    line += ' ';
    line += event;
    if (!fields.empty()) {
        line += ' ';
        line += fields;
    }
    line += '\n';
    *out_ << line << std::flush;
}

void EventLog::log(std::string_view text) {
    std::string escaped;
    for (char c : text) {
        if (c == '\n')
            escaped += "\\n";
        else if (c == '\r')
            escaped += "\\r";
        else
            escaped += c;
    }
    write("log", escaped);
}

std::string EventLog::quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    out += '"';
    return out;
}

}  // namespace zv
