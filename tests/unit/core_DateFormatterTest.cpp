/*
 * Checks what text a date pattern gives. Two tests format broken-down times directly, which keeps
 * the time zone out of it; the last starts from seconds since the epoch and so passes through the
 * conversion to local time.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "platform/core/DateFormatter.h"

using zv::DateFormatter;

namespace {

// std::tm counts years from 1900 and months from zero, so July 2010 is stored as 110 and 6. Fields
// not set here, such as the weekday, stay zero.
std::tm at(int year, int month, int day, int hour, int minute, int second = 0) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

std::string formatted(const char* pattern, const std::tm& t) {
    DateFormatter f;
    f.setDateFormat(pattern);
    return f.stringFromTime(t);
}

}  // namespace

TEST(DateFormatter, TheFavouritesPatternUsesTheTwelveHourClockWithItsMarker) {
    struct Case {
        std::tm time;
        const char* text;
    } cases[] = {
        {at(2010, 7, 4, 15, 5), "07/04/2010 03:05PM"},
        {at(2010, 7, 4, 0, 30), "07/04/2010 12:30AM"},   // past midnight is 12, not 00
        {at(2010, 7, 4, 12, 30), "07/04/2010 12:30PM"},  // past noon is 12 PM
        {at(2010, 7, 4, 11, 59), "07/04/2010 11:59AM"},
        {at(1999, 12, 31, 23, 59, 59), "12/31/1999 11:59PM"},
        {at(2024, 1, 9, 1, 0), "01/09/2024 01:00AM"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatted("MM/dd/yyyy hh:mma", c.time), c.text);
}

TEST(DateFormatter, FieldWidthsQuotesAndOtherLetters) {
    // Month, day, minute and second have one digit each, so a padded field differs visibly from an
    // unpadded one: "M/d" gives 7/4 where "MM/dd" gives 07/04.
    std::tm t = at(2010, 7, 4, 15, 5, 9);
    // Text between single quotes is copied, and two quotes in a row give one, inside quoted text
    // or outside. A quote left open runs to the end of the pattern.
    struct Case {
        const char* pattern;
        const char* text;
    } cases[] = {
        {"M/d/yy h:m:s a", "7/4/10 3:5:9 PM"},
        {"HH:mm:ss", "15:05:09"},
        {"'at' h 'o''clock'", "at 3 o'clock"},
        {"''", "'"},
        {"yyyy-MM-dd", "2010-07-04"},
        {"'unterminated", "unterminated"},
        {"EEE", "EEE"},  // a letter without a meaning here stays as written
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(formatted(c.pattern, t), c.text) << c.pattern;
}

TEST(DateFormatter, ADateIsWrittenInLocalTime) {
    // Whatever the machine's time zone: the local time a moment has is what the text says.
    std::tm local = at(2010, 7, 4, 15, 5);
    // -1 lets mktime find out whether daylight saving applies. The zero left by `at` would mean
    // standard time, and in a zone with summer time 15:05 would come back as 16:05.
    local.tm_isdst = -1;
    std::time_t moment = std::mktime(&local);
    DateFormatter f;
    f.setDateFormat("MM/dd/yyyy hh:mma");
    // The fraction of a second is dropped and does not change the minute.
    EXPECT_EQ(f.stringFromDate(static_cast<double>(moment) + 0.75), "07/04/2010 03:05PM");
}
