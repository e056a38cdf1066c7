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

// A local "yyyy-mm-ddThh:mm:ss" from isoDate read in this machine's time zone, the one the app saved
// it in: as UTC ("2010-07-04T13:05:00Z", what GPX times are) or with its offset
// ("2010-07-04T15:05:00+02:00", as KML takes it). A date without a time has no UTC form; with its
// offset it stays as it is.
std::optional<std::string> utcDateTime(const std::string& local);
std::string zonedDateTime(const std::string& local);

}  // namespace zvfav
