/*
 * Turns the stored date text of a favourite into ISO 8601 and, on request, ties it to a time zone.
 * isoDate trims the text and tries two strict parsers, which check separators by position, read
 * numbers with digits and test the calendar with validDay. A full date and time from it can then
 * go to utcDateTime or zonedDateTime, which both have localMoment resolve it in the machine's
 * zone. Failure starts as -1 in digits and travels on as an empty optional.
 */
#include "StoredDate.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace zvfav {
namespace {

// Exactly `count` digits at `at`; -1 otherwise.
int digits(std::string_view text, size_t at, size_t count) {
    if (at + count > text.size()) return -1;
    int value = 0;
    for (size_t i = at; i < at + count; ++i) {
        // A sign or a space is refused here, so a real result is zero or more and -1 stays free
        // for failure, which the callers' lower bounds reject.
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

bool validDay(int year, int month, int day) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || month < 1 || month > 12 || day < 1) return false;
    // The year 2000 divides by 400 and gets a 29 February; 1900 does not and stops at 28.
    return day <= kDays[month - 1] + (month == 2 && leapYear(year) ? 1 : 0);
}

std::string iso(int year, int month, int day, int hour, int minute, int second) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute, second);
    return text;
}

// "MM/dd/yyyy hh:mma"
std::optional<std::string> fromSaveForm(std::string_view t) {
    if (t.size() != 18 || t[2] != '/' || t[5] != '/' || t[10] != ' ' || t[13] != ':') return std::nullopt;
    int month = digits(t, 0, 2), day = digits(t, 3, 2), year = digits(t, 6, 4);
    int hour = digits(t, 11, 2), minute = digits(t, 14, 2);
    std::string_view half = t.substr(16);
    if (!validDay(year, month, day) || hour < 1 || hour > 12 || minute < 0 || minute > 59) return std::nullopt;
    // Twelve wraps to 0 before the half is applied: 12:30AM becomes 00:30, 12:30PM stays 12:30 and
    // 03:05PM becomes 15:05. Lower-case halves are refused.
    if (half == "AM")
        hour %= 12;
    else if (half == "PM")
        hour = hour % 12 + 12;
    else
        return std::nullopt;
    return iso(year, month, day, hour, minute, 0);
}

// "yyyy-mm-dd", "yyyy-mm-ddThh:mm", "yyyy-mm-ddThh:mm:ss"
std::optional<std::string> fromIso(std::string_view t) {
    if (t.size() < 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
    int year = digits(t, 0, 4), month = digits(t, 5, 2), day = digits(t, 8, 2);
    if (!validDay(year, month, day)) return std::nullopt;
    // A bare date stays ten characters long, which localMoment later takes as having no time.
    if (t.size() == 10) return std::string(t);
    if ((t.size() != 16 && t.size() != 19) || (t[10] != 'T' && t[10] != ' ') || t[13] != ':') return std::nullopt;
    int hour = digits(t, 11, 2), minute = digits(t, 14, 2), second = 0;
    if (t.size() == 19 && (t[16] != ':' || (second = digits(t, 17, 2)) < 0)) return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second > 59) return std::nullopt;
    // Rebuilding the text turns a space separator into 'T' and gives a time without seconds ":00".
    return iso(year, month, day, hour, minute, second);
}

// The moment a local "yyyy-mm-ddThh:mm:ss" names, with its local fields (and their offset) filled in.
std::optional<std::time_t> localMoment(const std::string& local, std::tm& fields) {
    if (local.size() != 19) return std::nullopt;
    fields = {};
    // Each atoi stops at the next separator. The tm fields count years from 1900 and months from
    // 0, so 2010-07 is stored as 110 and 6.
    fields.tm_year = std::atoi(local.c_str()) - 1900;
    fields.tm_mon = std::atoi(local.c_str() + 5) - 1;
    fields.tm_mday = std::atoi(local.c_str() + 8);
    fields.tm_hour = std::atoi(local.c_str() + 11);
    fields.tm_min = std::atoi(local.c_str() + 14);
    fields.tm_sec = std::atoi(local.c_str() + 17);
    fields.tm_isdst = -1;  // the zone's own rule for that day
    std::time_t moment = std::mktime(&fields);
    if (moment == static_cast<std::time_t>(-1)) return std::nullopt;
    return moment;
}

}  // namespace

std::optional<std::string> utcDateTime(const std::string& local) {
    std::tm fields;
    auto moment = localMoment(local, fields);
    std::tm utc;
    if (!moment || !gmtime_r(&*moment, &utc)) return std::nullopt;
    return iso(utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec) + "Z";
}

std::string zonedDateTime(const std::string& local) {
    std::tm fields;
    auto moment = localMoment(local, fields);
    if (!moment) return local;
    long offset = fields.tm_gmtoff / 60;  // minutes east of UTC
    char zone[8];
    // The sign is written apart from the digits so that both parts stay positive: -210 minutes
    // gives "-03:30", 120 gives "+02:00".
    std::snprintf(zone, sizeof zone, "%c%02ld:%02ld", offset < 0 ? '-' : '+', std::labs(offset) / 60,
                  std::labs(offset) % 60);
    return local + zone;
}

std::optional<std::string> isoDate(std::string_view stored) {
    while (!stored.empty() && std::isspace(static_cast<unsigned char>(stored.front()))) stored.remove_prefix(1);
    while (!stored.empty() && std::isspace(static_cast<unsigned char>(stored.back()))) stored.remove_suffix(1);
    // The order is free, as no text fits both forms: one needs '/' at index 2, where the other
    // needs a digit.
    if (auto date = fromSaveForm(stored)) return date;
    return fromIso(stored);
}

}  // namespace zvfav
