#pragma once
// Number reading for the site content files (COORD.txt and the like).

#include <cstdint>
#include <string_view>

namespace zv {

// Reads the decimal number at the start of text as a single-precision value:
// leading white space (space, tab, LF, CR, VT, FF) is skipped, then an
// optional sign, digits with an optional decimal point and an optional
// exponent ('e' or 'E', optional sign, digits). Reading stops at the first
// character that does not fit; an 'e' without digits after it is not part of
// the number. Text that does not begin with a number reads 0; "inf", "nan"
// and hexadecimal forms are not numbers here. The result is the float nearest
// to the decimal text; beyond the float range it is +/-infinity, below it a
// signed zero. Independent of the locale.
float floatValue(std::string_view text);

// Converts to an integer, truncating toward zero; out-of-range values clamp to
// INT32_MIN / INT32_MAX and NaN becomes 0.
int32_t saturatingToInt(double value);

}  // namespace zv
