// zarvello-favourites over a favourites file of any bytes, read as the program reads it (the app's
// store, read-only) and put through the listing and every export. A refusal says why; an accepted
// file gives GPX and KML (the KMZ's doc.kml too) that are well-formed XML, GeoJSON that parses
// with finite numbers and positions in range, one entry each favourite (a GPX waypoint each one
// with a position), a KMZ holding doc.kml first and each picture, and a listing with nothing a
// terminal would obey.
#include <unistd.h>
#include <zip.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "DataBaseReader.h"
#include "FavouritesApp.h"
#include "Formats.h"
#include "Kmz.h"
#include "Place.h"
#include "platform/app/Application.h"
#include "platform/core/TextFile.h"

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail() { __builtin_trap(); }
void require(bool condition) {
    if (!condition) fail();
}


bool nameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':' ||
           c == '-' || c == '.';
}

// At `at` an '&': a predefined entity or a decimal character reference; moves past it.
bool reference(std::string_view xml, size_t& at) {
    for (std::string_view entity : {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"}) {
        if (xml.substr(at, entity.size()) == entity) {
            at += entity.size();
            return true;
        }
    }
    size_t i = at + 1;
    if (i >= xml.size() || xml[i] != '#') return false;
    size_t digits = ++i;
    while (i < xml.size() && xml[i] >= '0' && xml[i] <= '9') ++i;
    if (i == digits || i - digits > 7 || i >= xml.size() || xml[i] != ';') return false;
    at = i + 1;
    return true;
}

// Character data or an attribute value up to `end` (a '<' or a '"'): no raw '&', no "]]>", no
// control character XML 1.0 cannot carry.
bool text(std::string_view xml, size_t& at, char end) {
    while (at < xml.size() && xml[at] != end) {
        const unsigned char c = static_cast<unsigned char>(xml[at]);
        if (c == '<' || (c < 0x20 && c != '\t' && c != '\n' && c != '\r')) return false;
        if (xml.substr(at, 3) == "]]>") return false;
        if (c == '&') {
            if (!reference(xml, at)) return false;
        } else {
            ++at;
        }
    }
    return true;
}

// The XML the exports write: a declaration, one root element, elements with quoted attributes,
// character data with references; no comment, CDATA or doctype. Element names balance.
bool wellFormedXml(std::string_view xml) {
    if (!zv::isValidUtf8(xml)) return false;
    const std::string_view declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    if (xml.substr(0, declaration.size()) != declaration) return false;
    std::vector<std::string_view> open;
    bool rootSeen = false;
    size_t at = declaration.size();
    while (at < xml.size()) {
        if (xml[at] != '<') {
            size_t start = at;
            if (!text(xml, at, '<')) return false;
            if (open.empty() && xml.substr(start, at - start).find_first_not_of(" \t\r\n") != std::string_view::npos)
                return false;
            continue;
        }
        ++at;
        const bool closing = at < xml.size() && xml[at] == '/';
        at += closing;
        const size_t nameStart = at;
        while (at < xml.size() && nameChar(xml[at])) ++at;
        const std::string_view name = xml.substr(nameStart, at - nameStart);
        if (name.empty()) return false;
        if (closing) {
            if (at >= xml.size() || xml[at] != '>' || open.empty() || open.back() != name) return false;
            open.pop_back();
            ++at;
            continue;
        }
        if (open.empty() && rootSeen) return false;
        rootSeen = true;
        for (;;) {
            const size_t spaced = at;
            while (at < xml.size() && xml[at] == ' ') ++at;
            if (at >= xml.size()) return false;
            if (xml[at] == '>') {
                open.push_back(name);
                ++at;
                break;
            }
            if (xml.substr(at, 2) == "/>") {
                at += 2;
                break;
            }
            if (at == spaced) return false;
            const size_t attributeStart = at;
            while (at < xml.size() && nameChar(xml[at])) ++at;
            if (at == attributeStart || xml.substr(at, 2) != "=\"") return false;
            at += 2;
            if (!text(xml, at, '"') || at >= xml.size()) return false;
            ++at;
        }
    }
    return rootSeen && open.empty();
}

size_t count(std::string_view text, std::string_view what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

bool finiteNumbers(const nlohmann::json& value) {
    if (value.is_number_float()) return std::isfinite(value.get<double>());
    if (value.is_structured()) {
        for (const auto& item : value)
            if (!finiteNumbers(item)) return false;
    }
    return true;
}

void checkGeoJson(const std::string& text, const std::vector<zvfav::Place>& places) {
    require(zv::isValidUtf8(text));
    const auto json = nlohmann::json::parse(text, nullptr, false);
    require(!json.is_discarded() && json.is_object() && finiteNumbers(json));
    const auto& features = json.at("features");
    require(features.is_array() && features.size() == places.size());
    for (size_t i = 0; i < places.size(); ++i) {
        const auto& geometry = features[i].at("geometry");
        if (!places[i].latitude) {
            require(geometry.is_null());
            continue;
        }
        const auto& coordinates = geometry.at("coordinates");
        require(coordinates.size() == 2 && coordinates[0].is_number() && coordinates[1].is_number());
        const double longitude = coordinates[0].get<double>(), latitude = coordinates[1].get<double>();
        require(std::fabs(longitude) <= 180 && std::fabs(latitude) <= 90);
        require(features[i].at("properties").at("name").get<std::string>() == places[i].name);
    }
}

// Nothing a terminal obeys: no control byte but the line ends, no C1 character.
void checkListing(const std::string& text) {
    require(zv::isValidUtf8(text));
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        require((c >= 0x20 && c != 0x7F) || c == '\n');
        if (c == 0xC2 && i + 1 < text.size()) {
            const unsigned char next = static_cast<unsigned char>(text[i + 1]);
            require(next < 0x80 || next > 0x9F);
        }
    }
}

void checkKmz(const fs::path& file, const std::vector<zvfav::Place>& places) {
    std::string error;
    if (!zvfav::writeKmz(file, places, error)) {
        require(!error.empty());
        return;
    }
    int code = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_RDONLY, &code);
    require(archive != nullptr);
    size_t pictures = 0;
    for (const auto& p : places) pictures += !p.picture->empty();
    require(zip_get_num_entries(archive, 0) == static_cast<zip_int64_t>(1 + pictures));
    require(std::string_view(zip_get_name(archive, 0, 0)) == "doc.kml");
    zip_stat_t stat;
    require(zip_stat_index(archive, 0, 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE));
    std::string kml(stat.size, '\0');
    zip_file_t* entry = zip_fopen_index(archive, 0, 0);
    require(entry != nullptr && zip_fread(entry, kml.data(), stat.size) == static_cast<zip_int64_t>(stat.size));
    zip_fclose(entry);
    zip_close(archive);
    require(wellFormedXml(kml) && count(kml, "<Placemark>") == places.size());
    fs::remove(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FavouritesApp fixture("zv-favourites-export-fuzz");
    zv::Application& app = fixture.app;
    static const fs::path out = [] {
        fs::create_directories(fixture.root / "out");
        return fixture.root / "out";
    }();
    fixture.log.str({});
    DataBaseReader store(app);
    store.setReadOnly(true);
    std::ofstream(store.databasePath(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    auto favourites = store.readDatabase();
    require(favourites != nullptr);
    // The program refuses whatever the store could not read whole, and says why.
    require((store.readOutcome() == DataBaseReader::ReadOutcome::Complete) == store.readError().empty());
    if (!store.readError().empty()) return 0;

    const std::vector<zvfav::Place> places = zvfav::placesFrom(*favourites);
    require(places.size() == favourites->size());
    size_t positioned = 0;
    for (const auto& p : places) {
        require(p.picture != nullptr && zv::isValidUtf8(p.name) && zv::isValidUtf8(p.description));
        require(p.latitude.has_value() == p.longitude.has_value());
        if (p.latitude) {
            ++positioned;
            require(std::fabs(*p.latitude) <= 90 && std::fabs(*p.longitude) <= 180);
        }
    }
    checkListing(zvfav::listing(places));
    const std::string gpx = zvfav::gpx(places);
    require(wellFormedXml(gpx) && count(gpx, "<wpt ") == positioned);
    const std::string kml = zvfav::kml(places, false);
    require(wellFormedXml(kml) && count(kml, "<Placemark>") == places.size());
    checkGeoJson(zvfav::geoJson(places), places);
    checkKmz(out / "favourites.kmz", places);
    return 0;
}
