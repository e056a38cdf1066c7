#pragma once
// Short, printable names for table cases, so test names stay one readable line.
#include <string>

namespace zvtest {

inline std::string escapedForName(const std::string& text) {
    std::string out;
    for (unsigned char c : text.substr(0, 40)) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c < 0x20 || c >= 0x7F)
            out += '?';
        else
            out += static_cast<char>(c);
    }
    return out;
}

}  // namespace zvtest
