/*
 * Writes a list of places as GPX, KML, GeoJSON or a listing for a terminal, appending them in list
 * order to one string. Names and descriptions pass through the escaping their format needs:
 * xmlEscaped, jsonString, or printable for the terminal. Coordinates and picture names go in as
 * they stand, because placesFrom builds them from plain numbers and fixed words. A place without a
 * position is left out of GPX alone.
 */
#include "Formats.h"

#include <cstdio>

#include "StoredDate.h"
#include "platform/core/Printable.h"

namespace zvfav {
namespace {

// U+FFFD as its three UTF-8 bytes.
const char* kReplacement = "\xEF\xBF\xBD";

// Text inside HTML, its line breaks kept as <br/>.
std::string htmlLines(std::string_view text) {
    // Control characters other than the line break pass through here; kml sends the result through
    // xmlEscaped, which replaces them.
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\n': out += "<br/>"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace

std::string xmlEscaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            // Written as references because an XML parser turns a raw tab or line break inside an
            // attribute into a space, and a raw carriage return into a line feed.
            case '\t': out += "&#9;"; break;
            case '\n': out += "&#10;"; break;
            case '\r': out += "&#13;"; break;
            default:
                // Tab, line feed and carriage return were handled above, so the control characters
                // left here are those XML 1.0 cannot carry.
                if (c < 0x20) {
                    out += kReplacement;
                } else if (c == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
                           (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE) {
                    // The mask 0xFE ignores the last bit, so a third byte of BE or BF matches. BD
                    // masks to BC, so a U+FFFD already in the text is copied as it is.
                    out += kReplacement;  // U+FFFE and U+FFFF are no XML characters
                    // Skips two bytes, and the loop's own step skips the third.
                    i += 2;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out;
}

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (const char ch : text) {
        // Where char is signed, bytes from 0x80 up are negative and would pass for control
        // characters below 0x20.
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20) {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", c);
            out += code;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

std::string gpx(const std::vector<Place>& places) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<gpx version=\"1.1\" creator=\"zarvello-favourites\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
    for (const Place& p : places) {
        // A waypoint needs a position; a favourite without one has no place in GPX.
        if (!p.latitude) continue;
        out += "  <wpt lat=\"" + p.latitudeText + "\" lon=\"" + p.longitudeText + "\">\n";
        // The GPX schema fixes the order time, name, desc. A date that gives no UTC time leaves
        // the element out.
        if (auto time = p.date ? utcDateTime(*p.date) : std::nullopt) out += "    <time>" + *time + "</time>\n";
        out += "    <name>" + xmlEscaped(p.name) + "</name>\n";
        if (!p.description.empty()) out += "    <desc>" + xmlEscaped(p.description) + "</desc>\n";
        out += "  </wpt>\n";
    }
    return out + "</gpx>\n";
}

std::string kml(const std::vector<Place>& places, bool pictures) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n"
        "<Document>\n"
        "  <name>Favourites</name>\n";
    for (const Place& p : places) {
        out += "  <Placemark>\n    <name>" + xmlEscaped(p.name) + "</name>\n";
        if (pictures && !p.pictureName.empty()) {
            // The description is HTML: the picture, then the visitor's own text escaped as HTML.
            std::string html = "<img src=\"" + p.pictureName + "\" width=\"320\"/>";
            if (!p.description.empty()) html += "<p>" + htmlLines(p.description) + "</p>";
            // Escaped a second time, so that an XML reader gets the HTML back as text. A "<" typed
            // by the visitor becomes &lt; in the HTML and &amp;lt; in the file.
            out += "    <description>" + xmlEscaped(html) + "</description>\n";
        } else if (!p.description.empty()) {
            out += "    <description>" + xmlEscaped(p.description) + "</description>\n";
        }
        if (p.date) out += "    <TimeStamp><when>" + zonedDateTime(*p.date) + "</when></TimeStamp>\n";
        if (pictures && !p.pictureName.empty())
            out += "    <ExtendedData><Data name=\"picture\"><value>" + p.pictureName + "</value></Data></ExtendedData>\n";
        // KML puts the longitude first, the reverse of the listing. A place without a position
        // keeps its placemark but gets no point.
        if (p.latitude)
            out += "    <Point><coordinates>" + p.longitudeText + "," + p.latitudeText + "</coordinates></Point>\n";
        out += "  </Placemark>\n";
    }
    return out + "</Document>\n</kml>\n";
}

std::string geoJson(const std::vector<Place>& places) {
    std::string out = "{\"type\": \"FeatureCollection\", \"features\": [";
    bool first = true;
    for (const Place& p : places) {
        // The comma comes before each feature but the first, so none trails at the end and an
        // empty list still gives valid JSON.
        out += first ? "\n" : ",\n";
        first = false;
        out += "  {\"type\": \"Feature\", \"geometry\": ";
        // GeoJSON also wants the longitude first, and allows null for a feature without a
        // position.
        out += p.latitude ? "{\"type\": \"Point\", \"coordinates\": [" + p.longitudeText + ", " + p.latitudeText + "]}"
                          : std::string("null");
        out += ", \"properties\": {\"name\": " + jsonString(p.name) + ", \"description\": " +
               jsonString(p.description) + ", \"date\": " + (p.date ? jsonString(*p.date) : std::string("null")) +
               ", \"date_text\": " + jsonString(p.dateText) + "}}";
    }
    return out + "\n]}\n";
}

std::string listing(const std::vector<Place>& places) {
    std::string out;
    int number = 0;
    for (const Place& p : places) {
        // Counts from 1 over all places, so for a list from placesFrom it matches the number in
        // the picture's name.
        out += std::to_string(++number) + ". " + zv::printable(p.name) + "\n";
        out += "   " + (p.date ? *p.date : "date unknown (" + zv::printable(p.dateText) + ")");
        out += "   " + (p.latitude ? p.latitudeText + ", " + p.longitudeText : std::string("no position")) + "\n";
        if (!p.description.empty()) out += "   " + zv::printable(p.description) + "\n";
    }
    return out;
}

}  // namespace zvfav
