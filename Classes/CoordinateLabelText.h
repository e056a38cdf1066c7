#pragma once
// A latitude or longitude as the labels show it: degrees, minutes, seconds and hemisphere letter,
// for instance "12º 20' 44.16s N " (the sign is U+00BA, and the text ends with one space).
#include <string>
#include <string_view>

enum class Hemispheres { NorthSouth, EastWest };

// `degrees` in decimal degrees. The first letter (N or E) only for values above 0, so 0 gives
// S or W. Minutes and seconds come from single-precision steps; the seconds are rounded only
// when printed and never carried into the minutes, so 48.1 shows 5' 59.99s.
std::string coordinateLabelText(double degrees, Hemispheres letters);

// A stored coordinate text ("%.4f" from the save form) read as a single-precision number,
// as the platform's floatValue reads it: text that does not begin with a number gives 0.
std::string coordinateLabelText(std::string_view stored, Hemispheres letters);
