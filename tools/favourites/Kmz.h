#pragma once
// A KMZ archive: doc.kml first, then every favourite's picture under the name its placemark uses.
#include <filesystem>
#include <string>
#include <vector>

#include "Place.h"

namespace zvfav {

// False with `error` set when the archive cannot be written; no half-written file is left.
bool writeKmz(const std::filesystem::path& file, const std::vector<Place>& places, std::string& error);

}  // namespace zvfav
