/*
 * Finds character starts in UTF-8 with GLib and a test of the lead bits, clamping offsets so that
 * results stay between 0 and the text's size.
 */
#include "platform/ui/Utf8Steps.h"

#include <glib.h>

#include <algorithm>

namespace zv {

size_t previousCharacter(const std::string& text, size_t at) {
    at = std::min(at, text.size());
    const char* start = text.c_str();
    const char* prev = g_utf8_find_prev_char(start, start + at);
    return prev ? static_cast<size_t>(prev - start) : 0;
}

size_t nextCharacter(const std::string& text, size_t at) {
    if (at >= text.size()) return text.size();
    const char* start = text.c_str();
    const char* next = g_utf8_find_next_char(start + at, start + text.size());
    return next ? static_cast<size_t>(next - start) : text.size();
}

// In "aé" the é takes bytes 1 and 2, so 2 moves back to 1, while 3, the end, stays.
size_t characterBoundary(const std::string& text, size_t at) {
    at = std::min(at, text.size());
    // Continuation bytes (10xxxxxx) never start a character.
    while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    return at;
}

}  // namespace zv
