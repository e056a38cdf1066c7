#include "platform/ui/ViewText.h"

#include "platform/core/EventLog.h"

namespace zv {

void setSourceColor(cairo_t* cr, const Color& color) {
    cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
}

std::string quotedForDump(std::string_view text, size_t limit) {
    std::string_view first = text.substr(0, text.find_first_of("\r\n"));
    std::string shown(first.substr(0, limit));
    // Do not cut a UTF-8 sequence in half.
    while (!shown.empty() && (static_cast<unsigned char>(shown.back()) & 0xC0) == 0x80) shown.pop_back();
    if (!shown.empty() && (static_cast<unsigned char>(shown.back()) & 0xC0) == 0xC0) shown.pop_back();
    if (shown.size() < text.size()) shown += "...";
    return EventLog::quoted(shown);
}

}  // namespace zv
