#pragma once
// The date a favourite was saved, from the text the save form stored.
#include <optional>
#include <string>
#include <string_view>

namespace zvfav {

// ISO 8601 local time ("2010-07-04T15:05:00") from "MM/dd/yyyy hh:mma" ("07/04/2010 03:05PM"),
// the form the app writes, or from a date already written "yyyy-mm-dd[Thh:mm[:ss]]". The stored
// text names no time zone, so neither does the result. Nothing when the text is neither.
std::optional<std::string> isoDate(std::string_view stored);

}  // namespace zvfav
