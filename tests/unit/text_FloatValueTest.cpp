/*
 * Checks the two number helpers of the core library against tables of inputs. Each row of the
 * float table goes through floatValue, and the result is compared by value and by sign bit. Text
 * that starts with no number gives zero, and text that breaks off after one gives the part read so
 * far. The second test feeds doubles at and beyond the int32_t range to saturatingToInt.
 */
#include "platform/core/FloatValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

struct FloatCase {
    std::string text;
    float expected;
};

// googletest finds this by argument-dependent lookup, so a failing row is named by its text and
// not by a dump of the struct's bytes.
void PrintTo(const FloatCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class FloatValueTable : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FloatValueTable, ReadsLikeTheContentFiles) {
    const FloatCase& c = GetParam();
    const float got = zv::floatValue(c.text);
    // Bit-exact: nearest float, signed zeros and infinities included.
    EXPECT_EQ(got, c.expected) << "text: \"" << c.text << "\"";
    // Needed because -0.0f == 0.0f: without the sign check, a result of plain zero for "-0" or
    // "-1e-50" would pass.
    EXPECT_EQ(std::signbit(got), std::signbit(c.expected)) << "text: \"" << c.text << "\"";
}

constexpr float inf = std::numeric_limits<float>::infinity();

// An unfinished exponent is dropped and not treated as an error, so "1e+" is 1. Range is judged on
// the whole value: the long fraction with e80 overflows to infinity although its digits alone are
// tiny. 1e-45 is more than half the smallest denormal (about 1.4e-45), so it rounds up to it,
// while 1e-50 falls to zero and keeps its sign.
INSTANTIATE_TEST_SUITE_P(
    FloatValue, FloatValueTable,
    ::testing::Values(
        FloatCase{"12.5", 12.5f}, FloatCase{"  -3", -3.0f}, FloatCase{"\t\n\r\v\f7", 7.0f}, FloatCase{"+4e2", 400.0f},
        FloatCase{"4E-2", 0.04f}, FloatCase{"1e", 1.0f}, FloatCase{"1e+", 1.0f}, FloatCase{"1e-x", 1.0f},
        FloatCase{"2.5e3.7", 2500.0f}, FloatCase{".5", 0.5f}, FloatCase{"-.5", -0.5f}, FloatCase{"5.", 5.0f},
        FloatCase{".", 0.0f}, FloatCase{"-", 0.0f}, FloatCase{"+", 0.0f}, FloatCase{"-e5", 0.0f}, FloatCase{"", 0.0f},
        FloatCase{"   ", 0.0f}, FloatCase{"abc", 0.0f}, FloatCase{"12abc", 12.0f}, FloatCase{"1,5", 1.0f},
        FloatCase{"- 5", 0.0f}, FloatCase{"inf", 0.0f}, FloatCase{"-infinity", 0.0f}, FloatCase{"nan", 0.0f},
        FloatCase{"0x1A", 0.0f}, FloatCase{"0x1p3", 0.0f}, FloatCase{"-0", -0.0f}, FloatCase{"1e39", inf},
        FloatCase{"-1e39", -inf}, FloatCase{"3.40282357e38", inf},  // just past the rounding boundary above FLT_MAX
        FloatCase{"3.4028234e38", 3.4028234e38f}, FloatCase{"0.0000000000000000000000000000000000000001e80", inf},
        FloatCase{"1000000000000000000000000000000000000000e-90", 0.0f}, FloatCase{"1e99999999999999999999", inf},
        FloatCase{"1e-50", 0.0f}, FloatCase{"-1e-50", -0.0f},
        FloatCase{"1e-45", std::numeric_limits<float>::denorm_min()}, FloatCase{"0e999999", 0.0f},
        FloatCase{"46.20441234", 46.20441234f}, FloatCase{"-118.2436849\r\n", -118.2436849f},
        FloatCase{"16777217", 16777216.0f},  // ties to even
        FloatCase{"16777219", 16777220.0f}, FloatCase{"0.1", 0.1f},
        // Just above the midpoint between 1 and the next float, though the double
        // nearest to it is the midpoint itself: rounding through double would give 1.
        FloatCase{"1.0000000596046448", 1.00000012f}));

TEST(SaturatingToInt, ClampsAndTruncates) {
    constexpr double dinf = std::numeric_limits<double>::infinity();
    constexpr int32_t max = std::numeric_limits<int32_t>::max();
    constexpr int32_t min = std::numeric_limits<int32_t>::min();
    EXPECT_EQ(zv::saturatingToInt(std::nan("")), 0);
    EXPECT_EQ(zv::saturatingToInt(dinf), max);
    EXPECT_EQ(zv::saturatingToInt(-dinf), min);
    EXPECT_EQ(zv::saturatingToInt(1e10), max);
    EXPECT_EQ(zv::saturatingToInt(-1e10), min);
    EXPECT_EQ(zv::saturatingToInt(2147483647.5), max);
    EXPECT_EQ(zv::saturatingToInt(-2147483648.0), min);
    // Still inside the range, so it is truncated toward zero and not clamped to min.
    EXPECT_EQ(zv::saturatingToInt(-2147483647.9), -2147483647);
    EXPECT_EQ(zv::saturatingToInt(46.9), 46);
    EXPECT_EQ(zv::saturatingToInt(-46.9), -46);
    EXPECT_EQ(zv::saturatingToInt(-0.5), 0);
}

}  // namespace
