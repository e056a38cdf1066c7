#include "platform/ui/ViewText.h"

#include "platform/core/EventLog.h"

namespace zv {

void setSourceColor(cairo_t* cr, const Color& color) {
    cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
}

std::string quotedForDump(std::string_view text, size_t limit) {
    std::string_view first = text.substr(0, text.find_first_of("\r\n"));
    std::string_view shown = first.substr(0, limit);
    // A cut inside a UTF-8 sequence leaves out the whole character; a text that ends with one is not cut.
    auto continues = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
    if (shown.size() < first.size() && continues(first[shown.size()])) {
        while (!shown.empty() && continues(shown.back())) shown.remove_suffix(1);
        if (!shown.empty() && (static_cast<unsigned char>(shown.back()) & 0xC0) == 0xC0) shown.remove_suffix(1);
    }
    std::string out(shown);
    if (shown.size() < text.size()) out += "...";
    return EventLog::quoted(out);
}

}  // namespace zv
