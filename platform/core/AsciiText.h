#pragma once
// Letter case and white space of ASCII text, as markup, style sheets and their names compare them:
// other bytes, UTF-8 included, are left as they are, whatever the locale.
#include <string>
#include <string_view>

namespace zv {

// The white space of HTML and CSS.
inline constexpr std::string_view kAsciiSpace = " \t\n\r\f";

// A to Z made a to z.
std::string lowered(std::string_view text);
// Without the leading and trailing bytes found in `strip`.
std::string_view trimmed(std::string_view text, std::string_view strip = kAsciiSpace);

}  // namespace zv
