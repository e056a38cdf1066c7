/*
 * Turns a date into text by walking the pattern once from left to right. A time in seconds is
 * first broken down into local time, then quoted text, runs of one letter and other characters are
 * handled as they come. A run is measured whole before it is formatted, because its length sets
 * the padding.
 */
#include "platform/core/DateFormatter.h"

#include <cmath>
#include <cstdio>

namespace zv {
namespace {

std::string number(int value, int width) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", width, value);
    return buf;
}

bool isPatternLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// One run of a field letter: `count` repeats of `letter`.
std::string field(char letter, size_t count, const std::tm& t) {
    // Runs longer than two still pad to two digits: MMM in July gives 07, not a name.
    int pad = count >= 2 ? 2 : 1;
    switch (letter) {
        case 'y': {
            int year = t.tm_year + 1900;
            return count == 2 ? number(year % 100, 2) : number(year, static_cast<int>(count));
        }
        case 'M': return number(t.tm_mon + 1, pad);
        case 'd': return number(t.tm_mday, pad);
        case 'H': return number(t.tm_hour, pad);
        // Hours 0 and 12 both read 12, and 15 reads 3.
        case 'h': return number(t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12, pad);
        case 'm': return number(t.tm_min, pad);
        case 's': return number(t.tm_sec, pad);
        case 'a': return t.tm_hour < 12 ? "AM" : "PM";
        default: return std::string(count, letter);  // a letter this formatter does not know
    }
}

}  // namespace

std::string DateFormatter::stringFromTime(const std::tm& time) const {
    std::string out;
    const std::string& f = format_;
    for (size_t i = 0; i < f.size();) {
        char c = f[i];
        if (c == '\'') {
            // Checked before quoted text, which would read '' as an empty stretch and write
            // nothing.
            if (i + 1 < f.size() && f[i + 1] == '\'') {
                out += '\'';
                i += 2;
                continue;
            }
            // Quoted text runs to the next lone quote (or the end); '' inside it is one quote.
            for (++i; i < f.size(); ++i) {
                if (f[i] != '\'') {
                    out += f[i];
                } else if (i + 1 < f.size() && f[i + 1] == '\'') {
                    out += '\'';
                    ++i;
                } else {
                    // The break skips the loop's own ++i, so the closing quote is stepped over
                    // here.
                    ++i;
                    break;
                }
            }
            continue;
        }
        if (!isPatternLetter(c)) {
            out += c;
            ++i;
            continue;
        }
        size_t run = 1;
        while (i + run < f.size() && f[i + run] == c) ++run;
        out += field(c, run, time);
        i += run;
    }
    return out;
}

std::string DateFormatter::stringFromDate(double date) const {
    // floor keeps times before 1970 in their own second: -0.5 becomes -1, where a plain cast would
    // give 0.
    std::time_t seconds = static_cast<std::time_t>(std::floor(date));
    std::tm local{};
    if (!localtime_r(&seconds, &local)) return {};
    return stringFromTime(local);
}

}  // namespace zv
