#pragma once
// The favourites as text: GPX 1.1 waypoints, a KML 2.2 document, a GeoJSON feature collection,
// and the listing for a terminal.
#include <string>
#include <string_view>
#include <vector>

#include "Place.h"

namespace zvfav {

// Text for XML character data and attribute values; characters XML 1.0 cannot carry (most
// control characters) become U+FFFD.
std::string xmlEscaped(std::string_view text);
// A JSON string, quotes included.
std::string jsonString(std::string_view text);

std::string gpx(const std::vector<Place>& places);
// With `pictures`, each description shows the favourite's picture from its name in the archive.
std::string kml(const std::vector<Place>& places, bool pictures);
std::string geoJson(const std::vector<Place>& places);
// One block a favourite; control characters written escaped, so nothing reaches the terminal raw.
std::string listing(const std::vector<Place>& places);

}  // namespace zvfav
