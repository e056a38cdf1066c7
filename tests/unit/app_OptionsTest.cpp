/*
 * Checks zv::parseOptions and zv::optionsUsage through their results alone. parseOptions takes the
 * arguments without the program name and returns the options beside an optional error. Two plain
 * tests cover the defaults and a full command line; two tables then feed parameterized tests, one
 * pairing accepted arguments with a predicate over the options, the other pairing refused
 * arguments with the exact message. The usage text is checked last, by its prefix and by the names
 * it has to hold.
 */
#include "platform/app/Options.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

TEST(AppOptions, NoArgumentsGiveTheDefaults) {
    const zv::OptionsResult result = zv::parseOptions({});
    ASSERT_FALSE(result.error);
    const zv::Options& o = result.options;
    EXPECT_TRUE(o.bundle.empty());
    EXPECT_TRUE(o.documents.empty());
    EXPECT_TRUE(o.script.empty());
    EXPECT_FALSE(o.headless);
    EXPECT_EQ(o.scale, 2);
    // Tells an unset scale from an explicit --scale 2, since both leave the value 2.
    EXPECT_FALSE(o.scaleGiven);
    EXPECT_EQ(o.camera.kind, zv::CameraSetting::Kind::None);
    EXPECT_EQ(o.location.kind, zv::LocationSetting::Kind::None);
    EXPECT_FALSE(o.help);
}

// Values come in both forms, --name value and --name=value, and -h stands beside them without
// costing the other options their values.
TEST(AppOptions, ReadsEveryOption) {
    const zv::OptionsResult result =
        zv::parseOptions({"--bundle", "/opt/site", "--documents=/tmp/docs", "--headless", "--script", "run.zvs",
                          "--shots=out", "--scale", "1.5", "--camera=/dev/video2", "--photos", "pics", "--location",
                          "fixed:-33.8568,151.2153", "--tiles=tiles", "-h"});
    // The streamed message is evaluated only when the assertion fails, so error is not read while
    // it is empty.
    ASSERT_FALSE(result.error) << *result.error;
    const zv::Options& o = result.options;
    EXPECT_EQ(o.bundle, "/opt/site");
    EXPECT_EQ(o.documents, "/tmp/docs");
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.script, "run.zvs");
    EXPECT_EQ(o.shots, "out");
    EXPECT_EQ(o.scale, 1.5);
    EXPECT_TRUE(o.scaleGiven);
    EXPECT_EQ(o.camera.kind, zv::CameraSetting::Kind::Device);
    EXPECT_EQ(o.camera.device, "/dev/video2");
    EXPECT_EQ(o.photos, "pics");
    EXPECT_EQ(o.location.kind, zv::LocationSetting::Kind::Fixed);
    // Exact comparison: the text has to be parsed to the same double the compiler picks for this
    // literal.
    EXPECT_EQ(o.location.latitude, -33.8568);
    EXPECT_EQ(o.location.longitude, 151.2153);
    EXPECT_EQ(o.tiles, "tiles");
    EXPECT_TRUE(o.help);
}

// One accepted command line. holds looks only at the fields the case is about, so other fields may
// change without touching it.
struct GoodCase {
    Args args;
    std::function<bool(const zv::Options&)> holds;
    const char* what;
};

// GoogleTest finds this through argument-dependent lookup and uses it to show the parameter in its
// output; without it the struct would be dumped as raw bytes.
void PrintTo(const GoodCase& c, std::ostream* out) { *out << c.what; }

class AppOptionsGood : public ::testing::TestWithParam<GoodCase> {};

TEST_P(AppOptionsGood, Parses) {
    const GoodCase& c = GetParam();
    const zv::OptionsResult result = zv::parseOptions(c.args);
    ASSERT_FALSE(result.error) << c.what << ": " << *result.error;
    EXPECT_TRUE(c.holds(result.options)) << c.what;
}

using LK = zv::LocationSetting::Kind;
using CK = zv::CameraSetting::Kind;

// Tests are numbered by position, so a case put in the middle shifts the numbers of those after
// it. A repeated option takes its last value, as --camera=test followed by --camera=none shows. A
// joined argument is cut at the first '=' only, which makes a=b and --odd valid bundle values.
INSTANTIATE_TEST_SUITE_P(
    AppOptions, AppOptionsGood,
    ::testing::Values(
        GoodCase{{"--scale=1"}, [](const zv::Options& o) { return o.scale == 1 && o.scaleGiven; }, "scale 1"},
        GoodCase{{"--scale", "3"}, [](const zv::Options& o) { return o.scale == 3; }, "scale 3"},
        GoodCase{{"--scale", "4"}, [](const zv::Options& o) { return o.scale == 4; }, "scale 4"},
        GoodCase{{"--camera", "test"}, [](const zv::Options& o) { return o.camera.kind == CK::Test; }, "test camera"},
        GoodCase{{"--camera=test", "--camera=none"},
                 [](const zv::Options& o) { return o.camera.kind == CK::None; },
                 "last wins"},
        GoodCase{
            {"--location", "none"}, [](const zv::Options& o) { return o.location.kind == LK::None; }, "no location"},
        GoodCase{{"--location=fixed:90,-180"},
                 [](const zv::Options& o) {
                     // Both limits are inclusive: 90 and -180 pass here, while 91 and -181 are
                     // refused in the table of bad cases.
                     return o.location.kind == LK::Fixed && o.location.latitude == 90 && o.location.longitude == -180;
                 },
                 "fixed at the limits"},
        GoodCase{{"--location", "nmea:/dev/ttyUSB0"},
                 [](const zv::Options& o) { return o.location.kind == LK::Nmea && o.location.file == "/dev/ttyUSB0"; },
                 "nmea"},
        GoodCase{{"--location", "gpsd"},
                 [](const zv::Options& o) {
                     // gpsd alone stands for localhost and port 2947.
                     return o.location.kind == LK::Gpsd && o.location.host == "localhost" && o.location.port == 2947;
                 },
                 "gpsd defaults"},
        GoodCase{{"--location", "gpsd:gps.local:3000"},
                 [](const zv::Options& o) {
                     // The host may contain colons when it is in brackets: [::1]:65535 in the next
                     // case gives host ::1 and port 65535.
                     return o.location.kind == LK::Gpsd && o.location.host == "gps.local" && o.location.port == 3000;
                 },
                 "gpsd host and port"},
        GoodCase{{"--location", "gpsd:[::1]:65535"},
                 [](const zv::Options& o) { return o.location.host == "::1" && o.location.port == 65535; },
                 "gpsd IPv6"},
        GoodCase{{"--bundle=a=b"}, [](const zv::Options& o) { return o.bundle == "a=b"; }, "'=' inside a value"},
        GoodCase{{"--bundle=--odd"}, [](const zv::Options& o) { return o.bundle == "--odd"; }, "dashes after '='"},
        GoodCase{{"--help"}, [](const zv::Options& o) { return o.help; }, "help"},
        GoodCase{{"--fullscreen"}, [](const zv::Options& o) { return o.fullscreen && !o.headless && !o.help; },
                 "full screen"},
        GoodCase{{"--location", "geoclue"},
                 [](const zv::Options& o) { return o.location.kind == zv::LocationSetting::Kind::GeoClue; },
                 "geoclue"}));

struct BadCase {
    Args args;
    // The whole message is compared, so a change of wording in the parser has to be repeated here.
    std::string error;
};

void PrintTo(const BadCase& c, std::ostream* out) {
    for (const auto& a : c.args) *out << a << ' ';
}

class AppOptionsBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(AppOptionsBad, Explains) {
    const zv::OptionsResult result = zv::parseOptions(GetParam().args);
    // Stops the test when parsing succeeded, as the next line reads the error.
    ASSERT_TRUE(result.error);
    EXPECT_EQ(*result.error, GetParam().error);
}

// A separate word that is itself an option is not taken as a value: --script followed by
// --headless lacks one, although --bundle=--odd is accepted above. Unknown options are reported
// without their value, so --frob=1 is named as --frob. Numbers must use up their whole text, hence
// 2x and 80x fail, and nan needs its own care because it compares false with both ends of a range.
// Ports 0 and 65536 lie one outside the range at either end.
INSTANTIATE_TEST_SUITE_P(
    AppOptions, AppOptionsBad,
    ::testing::Values(
        BadCase{{"--frobnicate"}, "unknown option '--frobnicate'"},
        BadCase{{"--frob=1"}, "unknown option '--frob'"}, BadCase{{"-x"}, "unknown option '-x'"},
        BadCase{{"extra"}, "unexpected argument 'extra'"},
        BadCase{{"--bundle"}, "--bundle needs a value"},
        BadCase{{"--bundle="}, "--bundle needs a value"},
        BadCase{{"--script", "--headless"}, "--script needs a value"},
        BadCase{{"--headless=yes"}, "--headless takes no value"},
        BadCase{{"--fullscreen=yes"}, "--fullscreen takes no value"},
        BadCase{{"--scale", "0.5"}, "bad --scale value '0.5': must be a number from 1 to 4"},
        BadCase{{"--scale=5"}, "bad --scale value '5': must be a number from 1 to 4"},
        BadCase{{"--scale", "two"}, "bad --scale value 'two': must be a number from 1 to 4"},
        BadCase{{"--scale", "2x"}, "bad --scale value '2x': must be a number from 1 to 4"},
        BadCase{{"--scale", "nan"}, "bad --scale value 'nan': must be a number from 1 to 4"},
        BadCase{{"--camera", "webcam"},
                "bad --camera value 'webcam': expected none, test or a device path under /dev/"},
        BadCase{{"--camera", "/dev/"},
                "bad --camera value '/dev/': expected none, test or a device path under /dev/"},
        BadCase{{"--location", "fixed:91,0"},
                "bad --location value 'fixed:91,0': latitude must be between -90 and 90"},
        BadCase{{"--location", "fixed:0,-181"},
                "bad --location value 'fixed:0,-181': longitude must be between -180 and 180"},
        BadCase{{"--location", "fixed:1"}, "bad --location value 'fixed:1': expected fixed:LAT,LON"},
        BadCase{{"--location", "fixed:a,b"},
                "bad --location value 'fixed:a,b': expected fixed:LAT,LON with decimal degrees"},
        BadCase{{"--location", "fixed:1,2,3"},
                "bad --location value 'fixed:1,2,3': expected fixed:LAT,LON with decimal degrees"},
        BadCase{{"--location", "nmea:"}, "bad --location value 'nmea:': expected nmea:FILE"},
        BadCase{{"--location", "gpsd:host"},
                "bad --location value 'gpsd:host': expected gpsd or gpsd:HOST:PORT"},
        BadCase{{"--location", "gpsd::2947"},
                "bad --location value 'gpsd::2947': expected gpsd or gpsd:HOST:PORT"},
        BadCase{{"--location", "gpsd:host:0"},
                "bad --location value 'gpsd:host:0': port must be a number from 1 to 65535"},
        BadCase{{"--location", "gpsd:host:65536"},
                "bad --location value 'gpsd:host:65536': port must be a number from 1 to 65535"},
        BadCase{{"--location", "gpsd:host:80x"},
                "bad --location value 'gpsd:host:80x': port must be a number from 1 to 65535"},
        BadCase{{"--location", "gps"},
                "bad --location value 'gps': expected none, fixed:LAT,LON, nmea:FILE, gpsd[:HOST:PORT] or geoclue"}));

TEST(AppOptions, UsageNamesEveryOption) {
    const std::string usage = zv::optionsUsage("guide");
    // rfind with start position 0 can match only at the very beginning, so this is a test for a
    // prefix.
    EXPECT_EQ(usage.rfind("Usage: guide ", 0), 0u);
    // A new option has to be added to this list by hand; the search ignores the order and layout
    // of the text.
    for (const char* option : {"--bundle", "--documents", "--headless", "--script", "--shots", "--scale", "--camera",
                               "--photos", "--location", "--tiles", "--help", "-h", "--fullscreen", "geoclue"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

}  // namespace
