// floatValue against the C library's strtof (the process keeps the "C"
// locale), on the inputs where the two agree by design: strtof also knows
// "inf", "nan" and hexadecimal, which floatValue reads as 0.
#include "platform/core/FloatValue.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

bool cSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

bool strtofKnowsMore(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && cSpace(text[i])) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (i >= text.size()) return false;
    const char c = text[i];
    if (c == 'i' || c == 'I' || c == 'n' || c == 'N') return true;
    return c == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X');
}

void checkSaturation(double value) {
    const int32_t got = zv::saturatingToInt(value);
    int32_t expected = 0;
    if (std::isnan(value))
        expected = 0;
    else if (value >= 2147483647.0)
        expected = std::numeric_limits<int32_t>::max();
    else if (value <= -2147483648.0)
        expected = std::numeric_limits<int32_t>::min();
    else
        expected = static_cast<int32_t>(std::trunc(value));
    if (got != expected) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const float got = zv::floatValue(text);
    if (std::isnan(got)) std::abort();
    if (!strtofKnowsMore(text)) {
        // strtof stops at a NUL; so does floatValue, since NUL is no digit.
        const float expected = std::strtof(text.c_str(), nullptr);
        if (std::memcmp(&got, &expected, sizeof got) != 0) std::abort();
    }

    checkSaturation(got);
    if (size >= sizeof(double)) {
        double raw = 0;
        std::memcpy(&raw, data, sizeof raw);
        checkSaturation(raw);
    }
    return 0;
}
