/*
 * Turns the favourites read from the database into places ready for export, one for each record
 * and in the same order. Texts are made valid UTF-8, coordinates are parsed and written out again,
 * and the picture gets a name from its record's number and first bytes.
 */
#include "Place.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <cmath>
#include <string_view>

#include "StoredDate.h"
#include "platform/core/TextFile.h"

namespace zvfav {
namespace {

// Gives nothing for text that is not wholly a number within the limit: "51.5N" leaves an N unread,
// and "1e2" is refused by the fixed format.
std::optional<double> degrees(std::string_view text, double limit) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // from_chars accepts a minus sign but no plus.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
        std::fabs(value) > limit)
        return std::nullopt;
    return value == 0 ? 0.0 : value;  // no "-0"
}

std::string shortest(double value) {
    char text[64];
    // Without a precision, to_chars gives the shortest text that reads back as the same value, so
    // "51.50" ends up as "51.5".
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return std::string(text, end);
}

// The picture's kind from its first bytes; the app stores JPEG.
const char* extensionOf(const std::vector<std::uint8_t>& bytes) {
    auto starts = [&](std::initializer_list<std::uint8_t> magic) {
        // The size is compared first, so a short or empty picture is not read past its end.
        return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
    };
    if (starts({0x89, 'P', 'N', 'G'})) return "png";
    if (starts({'G', 'I', 'F', '8'})) return "gif";
    return "jpg";
}

}  // namespace

std::vector<Place> placesFrom(const DataBaseReader::Favourites& favourites) {
    std::vector<Place> places;
    int number = 0;
    for (const auto& record : favourites) {
        // Counts records without a picture too, so the third favourite's is pictures/3 even if the
        // first two have none.
        ++number;
        Place place;
        place.name = zv::toValidUtf8(record->NameEntry());
        place.description = zv::toValidUtf8(record->Description());
        auto latitude = degrees(record->Lat_text(), 90), longitude = degrees(record->Long_text(), 180);
        // One usable coordinate alone is dropped, which keeps the two set or unset together.
        if (latitude && longitude) {
            place.latitude = latitude;
            place.longitude = longitude;
            place.latitudeText = shortest(*latitude);
            place.longitudeText = shortest(*longitude);
        }
        place.dateText = zv::toValidUtf8(record->Date());
        place.date = isoDate(place.dateText);
        place.picture = record->ZIMAGE();
        if (!place.picture->empty())
            place.pictureName = "pictures/" + std::to_string(number) + "." + extensionOf(*place.picture);
        places.push_back(std::move(place));
    }
    return places;
}

}  // namespace zvfav
