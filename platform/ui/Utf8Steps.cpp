#include "platform/ui/Utf8Steps.h"

#include <glib.h>

namespace zv {

size_t previousCharacter(const std::string& text, size_t at) {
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

}  // namespace zv
