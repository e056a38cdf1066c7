/*
 * Turns one line of NMEA text into a position, or into nothing. A line passes the checksum test,
 * is split at its commas, and the RMC or GGA branch then picks its fields by index and hands them
 * to small parsers that return nothing for malformed text. A bad position, or a status or quality
 * that reports no fix, rejects the sentence, while a bad time, date or hdop only leaves that
 * member empty. Nothing is kept between calls.
 */
#include "platform/location/NmeaSentence.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace zv {
namespace {

// The whole field has to be used up, so "12.5x" is refused. from_chars also reads "inf" and "nan",
// which the isfinite test turns away.
std::optional<double> number(std::string_view field) {
    if (field.empty()) return std::nullopt;
    double value = 0;
    auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (error != std::errc() || end != field.data() + field.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Stricter than number(): a sign or a decimal point is refused too.
std::optional<int> digits(std::string_view field) {
    if (field.size() > 6) return std::nullopt;  // no field read this way is longer; keeps int from overflowing
    int value = 0;
    for (char c : field) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return field.empty() ? std::nullopt : std::optional<int>(value);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// "ddmm.mmmm" (or "dddmm.mmmm") and its hemisphere letter.
std::optional<double> angle(std::string_view value, std::string_view hemisphere, int degreeDigits, char positive,
                            char negative) {
    // The length test keeps both substr calls in range and leaves at least two characters for the
    // minutes.
    if (value.size() < static_cast<size_t>(degreeDigits) + 2 || hemisphere.size() != 1) return std::nullopt;
    auto degrees = digits(value.substr(0, degreeDigits));
    auto minutes = number(value.substr(degreeDigits));
    if (!degrees || !minutes || *minutes < 0 || *minutes >= 60) return std::nullopt;
    // "4807.038" with two degree digits is 48 + 7.038 / 60 = 48.1173, and -48.1173 when the
    // hemisphere is the negative one.
    double result = *degrees + *minutes / 60;
    if (hemisphere[0] == negative) return -result;
    if (hemisphere[0] == positive) return result;
    return std::nullopt;
}

// "hhmmss" or "hhmmss.sss".
std::optional<double> timeOfDay(std::string_view field) {
    if (field.size() < 6) return std::nullopt;
    auto h = digits(field.substr(0, 2)), m = digits(field.substr(2, 2));
    auto s = number(field.substr(4));
    // Seconds may reach 60.999 so that a leap second passes; "235960" gives 86400.
    if (!h || !m || !s || *h > 23 || *m > 59 || *s < 0 || *s >= 61) return std::nullopt;
    return *h * 3600.0 + *m * 60.0 + *s;
}

// "ddmmyy", years 80-99 in the last century.
std::optional<long> dayNumber(std::string_view field) {
    if (field.size() != 6) return std::nullopt;
    auto d = digits(field.substr(0, 2)), mo = digits(field.substr(2, 2)), y = digits(field.substr(4, 2));
    if (!d || !mo || !y || *d < 1 || *d > 31 || *mo < 1 || *mo > 12) return std::nullopt;
    int year = *y < 80 ? 2000 + *y : 1900 + *y;
    // Days from civil (proleptic Gregorian), after H. Hinnant's algorithm.
    int yy = year - (*mo <= 2);
    // Years here begin in March, which puts the leap day last; January and February count to the
    // year before. For "010100": yy 1999, era 4, yoe 399, doy 306, doe 146037, and 4 * 146097 +
    // 146037 - 719468 = 10957 days.
    long era = yy / 400;
    long yoe = yy - era * 400;
    long doy = (153L * (*mo + (*mo > 2 ? -3 : 9)) + 2) / 5 + *d - 1;
    long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

std::vector<std::string_view> fields(std::string_view body) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (true) {
        size_t comma = body.find(',', start);
        // After the last comma the count is huge, and substr cuts it to what is left. Even an
        // empty body yields one empty field, so f[0] exists.
        out.push_back(body.substr(start, comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return out;
}

}  // namespace

std::optional<NmeaFix> parseNmeaSentence(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (line.size() < 7 || line[0] != '$') return std::nullopt;
    std::string_view body = line.substr(1);
    if (size_t star = body.find('*'); star != std::string_view::npos) {
        std::string_view sum = body.substr(star + 1);
        body = body.substr(0, star);
        // After the star come exactly two hex digits, the XOR of the characters between '$' and
        // '*'. A sentence without a star goes on unchecked.
        if (sum.size() != 2 || hexDigit(sum[0]) < 0 || hexDigit(sum[1]) < 0) return std::nullopt;
        unsigned char expected = static_cast<unsigned char>(hexDigit(sum[0]) * 16 + hexDigit(sum[1]));
        unsigned char actual = 0;
        for (char c : body) actual ^= static_cast<unsigned char>(c);
        if (actual != expected) return std::nullopt;
    }
    auto f = fields(body);
    // Two characters of talker and three of type; only the type decides the branch.
    if (f[0].size() != 5) return std::nullopt;
    std::string_view type = f[0].substr(2);
    NmeaFix fix;
    if (type == "RMC") {
        // $xxRMC,time,status,lat,N,lon,E,speed,course,date,...
        if (f.size() < 10 || f[2] != "A") return std::nullopt;
        auto lat = angle(f[3], f[4], 2, 'N', 'S');
        auto lon = angle(f[5], f[6], 3, 'E', 'W');
        if (!lat || !lon) return std::nullopt;
        fix.coordinate = {*lat, *lon};
        fix.timeOfDay = timeOfDay(f[1]);
        fix.day = dayNumber(f[9]);
    } else if (type == "GGA") {
        // $xxGGA,time,lat,N,lon,E,quality,satellites,hdop,...
        if (f.size() < 9) return std::nullopt;
        // An empty or non-numeric quality is refused like 0, which means no fix.
        auto quality = digits(f[6]);
        if (!quality || *quality == 0) return std::nullopt;
        auto lat = angle(f[2], f[3], 2, 'N', 'S');
        auto lon = angle(f[4], f[5], 3, 'E', 'W');
        if (!lat || !lon) return std::nullopt;
        fix.coordinate = {*lat, *lon};
        fix.timeOfDay = timeOfDay(f[1]);
        fix.hdop = number(f[8]);
    } else {
        return std::nullopt;
    }
    // angle() limits only the minutes: "9030.0" passes it as 90.5 degrees and is stopped here.
    if (std::abs(fix.coordinate.latitude) > 90 || std::abs(fix.coordinate.longitude) > 180) return std::nullopt;
    return fix;
}

}  // namespace zv
