#pragma once
// Dates written with a pattern of field letters, as the phone's date formatter writes them in the
// default (English) locale: "MM/dd/yyyy hh:mma" gives "07/04/2010 03:05PM".
//
// Letters: yyyy (four-digit year), yy (two digits), MM and M (month), dd and d (day), HH and H
// (hour 0-23), hh and h (hour 1-12), mm and m (minutes), ss and s (seconds), a (AM or PM).
// A doubled letter pads to two digits. Text between single quotes is copied, '' is one quote, and
// every other character is copied as it stands.
#include <ctime>
#include <string>

namespace zv {

class DateFormatter {
public:
    const std::string& dateFormat() const { return format_; }
    void setDateFormat(std::string format) { format_ = std::move(format); }

    // `date` in seconds since 1970 (UTC), written in the process's local time zone.
    std::string stringFromDate(double date) const;
    // A broken-down local time, as localtime_r gives it.
    std::string stringFromTime(const std::tm& time) const;

private:
    std::string format_;
};

}  // namespace zv
