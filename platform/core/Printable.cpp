/*
 * Makes text fit for one printable line: control characters and bytes that form no UTF-8 sequence
 * are written as escapes, and the rest is copied. Backslashes pass unchanged, so text that has
 * been through once comes out the same a second time.
 */
#include "platform/core/Printable.h"

#include <cstdio>

#include "platform/core/TextFile.h"

namespace zv {

namespace {

void appendHex(std::string& out, unsigned char byte) {
    // Four characters and the terminating zero.
    char buf[5];
    std::snprintf(buf, sizeof buf, "\\x%02X", byte);
    out += buf;
}

}  // namespace

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c == 0x7F) {
            appendHex(out, c);
        } else if (c >= 0x80) {
            const size_t length = utf8SequenceLength(text, i);
            // U+0080..U+009F are C2 80..C2 9F.
            const bool c1 = length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
            // Only this byte is escaped; the scan goes on at the next one, so a valid sequence
            // after it survives.
            if (length == 0) {
                appendHex(out, c);
            } else if (c1) {
                // Both bytes are escaped: U+0085 becomes \xC2\x85.
                appendHex(out, c);
                appendHex(out, static_cast<unsigned char>(text[i + 1]));
                i += 2;
                continue;
            } else {
                out.append(text.substr(i, length));
                i += length;
                continue;
            }
        } else {
            out += static_cast<char>(c);
        }
        ++i;
    }
    return out;
}

}  // namespace zv
