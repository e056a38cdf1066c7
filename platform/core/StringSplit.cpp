/*
 * Copies out the pieces between separators in one left-to-right pass.
 */
#include "platform/core/StringSplit.h"

namespace zv {

std::vector<std::string> splitBy(std::string_view text, std::string_view separator) {
    std::vector<std::string> entries;
    // An empty separator matches at every position without moving start, so the loop below would
    // never end.
    if (separator.empty()) {
        entries.emplace_back(text);
        return entries;
    }
    size_t start = 0;
    for (size_t found = text.find(separator); found != std::string_view::npos; found = text.find(separator, start)) {
        entries.emplace_back(text.substr(start, found - start));
        start = found + separator.size();
    }
    entries.emplace_back(text.substr(start));
    return entries;
}

}  // namespace zv
