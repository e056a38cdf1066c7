#pragma once
// Splitting text at a separator, as the content files' lists are read.

#include <string>
#include <string_view>
#include <vector>

namespace zv {

// Splits text at every occurrence of separator, keeping empty entries: the
// result always has one more entry than there are separators, so "" gives
// {""} and "a\r\nb\r\n" with "\r\n" gives {"a", "b", ""}. An empty separator
// does not split: the whole text is the one entry.
std::vector<std::string> splitBy(std::string_view text, std::string_view separator);

}  // namespace zv
