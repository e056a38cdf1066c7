/*
 * Reads a decimal number by scanning its extent by hand and leaving the conversion to
 * std::from_chars. The scan also tracks the power of ten of the first non-zero digit, since
 * from_chars reports a value out of range without saying at which end. A second function clamps a
 * double into the 32-bit integer range.
 */
#include "platform/core/FloatValue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace zv {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Far beyond any float exponent, small enough that sums cannot overflow.
constexpr int64_t exponentLimit = 1'000'000'000;

}  // namespace

float floatValue(std::string_view text) {
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && isSpace(text[i])) ++i;

    bool negative = false;
    // from_chars accepts no plus sign, so the sign is taken off here and put back at the end.
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }

    // The decimal power of the first non-zero mantissa digit; it decides
    // between overflow and underflow when the value is out of range.
    const size_t bodyBegin = i;
    bool anyDigit = false;
    bool nonZeroSeen = false;
    // 123 gives 2 and 0.05 gives -2, before any exponent is added.
    int64_t leadPower = 0;
    int64_t integerDigitsAfterLead = 0;
    while (i < n && isDigit(text[i])) {
        anyDigit = true;
        if (nonZeroSeen)
            ++integerDigitsAfterLead;
        else if (text[i] != '0')
            nonZeroSeen = true;
        ++i;
    }
    if (nonZeroSeen) leadPower = std::min(integerDigitsAfterLead, exponentLimit);
    if (i < n && text[i] == '.') {
        ++i;
        int64_t position = 0;
        while (i < n && isDigit(text[i])) {
            anyDigit = true;
            ++position;
            if (!nonZeroSeen && text[i] != '0') {
                nonZeroSeen = true;
                leadPower = -std::min(position, exponentLimit);
            }
            ++i;
        }
    }
    // This also stops a second sign, as in +-5, from reaching from_chars, which would accept the
    // minus.
    if (!anyDigit) return 0.0f;

    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        bool exponentNegative = false;
        if (j < n && (text[j] == '+' || text[j] == '-')) {
            exponentNegative = text[j] == '-';
            ++j;
        }
        // Without a digit here i stays before the e, so 2em reads as 2.
        if (j < n && isDigit(text[j])) {
            int64_t exponent = 0;
            while (j < n && isDigit(text[j])) {
                // Clamped at each step, so a long run of exponent digits cannot overflow.
                exponent = std::min(exponent * 10 + (text[j] - '0'), exponentLimit);
                ++j;
            }
            leadPower += exponentNegative ? -exponent : exponent;
            i = j;
        }
    }

    float value = 0.0f;
    const char* first = text.data() + bodyBegin;
    const char* last = text.data() + i;
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    // from_chars leaves value untouched in this case. 0.001e50 has power -3 + 50 = 47 and becomes
    // infinity; 1e-60 has power -60 and becomes zero.
    if (result.ec == std::errc::result_out_of_range)
        value = leadPower >= 0 ? std::numeric_limits<float>::infinity() : 0.0f;
    else if (result.ec != std::errc())
        value = 0.0f;
    return negative ? -value : value;
}

int32_t saturatingToInt(double value) {
    if (std::isnan(value)) return 0;
    // The limits are tested before the cast, which is undefined for values outside int32_t.
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

}  // namespace zv
