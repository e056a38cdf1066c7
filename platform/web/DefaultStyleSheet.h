#pragma once
// The style sheet under every page: how HTML's elements look before the page's own CSS.
// The layout engine knows no element's look by itself; without this sheet headings, lists,
// tables and pictures would all run together as one inline line.
#include <string_view>

namespace zv {

std::string_view defaultStyleSheet();

}  // namespace zv
