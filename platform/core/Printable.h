#pragma once
// Text from the content, a script or the command line made safe to print: on
// one line, and with nothing that a terminal would obey.
#include <string>
#include <string_view>

namespace zv {

// Tab, line feed and carriage return become \t, \n and \r; every other control
// byte (below 0x20, and 0x7F), every C1 control character (U+0080 to U+009F,
// which some terminals obey like escapes) and every byte that is not part of
// well-formed UTF-8 becomes \xNN, NN its hex value (a C1 character as its two
// UTF-8 bytes). Everything else, other scripts' letters included, is kept.
// Printable text comes back unchanged.
std::string printable(std::string_view text);

}  // namespace zv
