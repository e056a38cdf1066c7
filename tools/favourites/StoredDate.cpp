#include "StoredDate.h"

#include <cctype>
#include <cstdio>

namespace zvfav {
namespace {

// Exactly `count` digits at `at`; -1 otherwise.
int digits(std::string_view text, size_t at, size_t count) {
    if (at + count > text.size()) return -1;
    int value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

bool validDay(int year, int month, int day) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || month < 1 || month > 12 || day < 1) return false;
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
    if (t.size() == 10) return std::string(t);
    if ((t.size() != 16 && t.size() != 19) || (t[10] != 'T' && t[10] != ' ') || t[13] != ':') return std::nullopt;
    int hour = digits(t, 11, 2), minute = digits(t, 14, 2), second = 0;
    if (t.size() == 19 && (t[16] != ':' || (second = digits(t, 17, 2)) < 0)) return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second > 59) return std::nullopt;
    return iso(year, month, day, hour, minute, second);
}

}  // namespace

std::optional<std::string> isoDate(std::string_view stored) {
    while (!stored.empty() && std::isspace(static_cast<unsigned char>(stored.front()))) stored.remove_prefix(1);
    while (!stored.empty() && std::isspace(static_cast<unsigned char>(stored.back()))) stored.remove_suffix(1);
    if (auto date = fromSaveForm(stored)) return date;
    return fromIso(stored);
}

}  // namespace zvfav
