#pragma once
// A favourite as the exports write it: clean texts, a position in numbers, the date in ISO 8601,
// the picture's bytes untouched and the name it has inside a KMZ archive.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DataBaseReader.h"

namespace zvfav {

struct Place {
    std::string name, description;  // valid UTF-8
    std::optional<double> latitude, longitude;  // both or neither
    std::string latitudeText, longitudeText;    // the shortest text that reads back as the number
    std::string dateText;                       // as stored
    std::optional<std::string> date;            // ISO 8601, when the stored text is a date
    Database::ImageData picture;                // never null; may be empty
    std::string pictureName;                    // "pictures/N.jpg"; empty without a picture
};

// One place a favourite, in the file's order. A position outside -90..90 / -180..180, or text that
// is not a number, leaves the place without one.
std::vector<Place> placesFrom(const DataBaseReader::Favourites& favourites);

}  // namespace zvfav
