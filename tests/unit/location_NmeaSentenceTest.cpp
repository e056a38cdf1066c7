/*
 * Checks parseNmeaSentence, one line of text at a time. A table of named lines feeds one
 * parameterised test, which compares whether a position came back and, if so, its signed decimal
 * degrees. A separate test reads the time of day, date and precision that accompany the position.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/location/NmeaSentence.h"

using namespace zv;

namespace {

struct Case {
    const char* name;
    const char* line;
    bool fix;
    // Left out by the refused cases: the test returns before it would compare these zeros.
    double latitude = 0, longitude = 0;
};

class NmeaSentence : public ::testing::TestWithParam<Case> {};

TEST_P(NmeaSentence, ReadsPositionsAndRefusesTheRest) {
    const Case& c = GetParam();
    auto fix = parseNmeaSentence(c.line);
    ASSERT_EQ(fix.has_value(), c.fix);
    if (!fix) return;
    EXPECT_NEAR(fix->coordinate.latitude, c.latitude, 1e-6);
    EXPECT_NEAR(fix->coordinate.longitude, c.longitude, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, NmeaSentence,
    ::testing::Values(
        Case{"rmc", "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A", true, 48.1173,
             11.516666667},
        Case{"rmc_crlf", "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n", true, 48.1173,
             11.516666667},
        Case{"gga", "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47", true, 48.1173, 11.516666667},
        Case{"south_west", "$GNRMC,101010,A,3347.9000,S,07015.0000,W,0,0,010120,,", true, -33.798333333, -70.25},
        Case{"no_checksum_is_trusted", "$GPGGA,000001,5647.8872,N,00220.6790,W,1,5,1.2,90,M,50,M,,", true, 56.79812,
             -2.344650},
        Case{"wrong_checksum", "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6B", false},
        Case{"checksum_not_hex", "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*ZZ", false},
        Case{"void_status", "$GPRMC,123519,V,4807.038,N,01131.000,E,022.4,084.4,230394,,", false},
        Case{"no_fix_quality", "$GPGGA,123519,4807.038,N,01131.000,E,0,00,,,M,,M,,", false},
        Case{"minutes_past_sixty", "$GPRMC,123519,A,4860.000,N,01131.000,E,0,0,230394,,", false},
        Case{"latitude_past_ninety", "$GPRMC,123519,A,9100.000,N,01131.000,E,0,0,230394,,", false},
        Case{"bad_hemisphere", "$GPRMC,123519,A,4807.038,X,01131.000,E,0,0,230394,,", false},
        Case{"empty_position", "$GPRMC,123519,A,,,,,0,0,230394,,", false},
        Case{"other_sentence", "$GPGSV,2,1,08,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45*75", false},
        Case{"overlong_number", "$GPGGA,11,A,,E,02,333333333333333333333333333330,20,", false},
        Case{"truncated", "$GPRMC,1235", false}, Case{"not_nmea", "hello", false}, Case{"empty", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NmeaSentenceTime, CarriesTimeDateAndPrecision) {
    auto rmc = parseNmeaSentence("$GPRMC,235959.50,A,4807.038,N,01131.000,E,0,0,040710,,");
    ASSERT_TRUE(rmc);
    EXPECT_DOUBLE_EQ(*rmc->timeOfDay, 23 * 3600 + 59 * 60 + 59.5);
    // Days since 1 January 1970: 14610 up to the start of 2010, then 181 for January to June and 3
    // more to reach the 4th.
    EXPECT_EQ(*rmc->day, 14794);  // 4 July 2010
    auto gga = parseNmeaSentence("$GPGGA,000001,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
    ASSERT_TRUE(gga);
    EXPECT_DOUBLE_EQ(*gga->hdop, 0.9);
    // A GGA sentence has a time but no date field, so the day stays unset.
    EXPECT_FALSE(gga->day);
}

}  // namespace
