#include "CoordinateLabelText.h"

#include <cmath>
#include <cstdio>

#include "platform/core/FloatValue.h"

std::string coordinateLabelText(double degrees, Hemispheres letters) {
    bool first = degrees > 0;
    const char* letter = letters == Hemispheres::NorthSouth ? (first ? "N" : "S") : (first ? "E" : "W");
    // Each step in single precision, as the labels have always been written.
    float v = static_cast<float>(std::fabs(degrees));
    // Truncation toward zero; a text such as "1e30" must not overflow the integer.
    int d = zv::saturatingToInt(v);
    float f = (v - static_cast<float>(d)) * 60.0f;
    int m = zv::saturatingToInt(f);
    float s = (f - static_cast<float>(m)) * 60.0f;
    char text[96];
    std::snprintf(text, sizeof text, "%d\u00BA %d' %.2fs %s ", d, m, static_cast<double>(s), letter);
    return text;
}

std::string coordinateLabelText(std::string_view stored, Hemispheres letters) {
    return coordinateLabelText(static_cast<double>(zv::floatValue(stored)), letters);
}
