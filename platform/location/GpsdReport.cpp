#include "platform/location/GpsdReport.h"

#include <gps.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace zv {

namespace {

// gpsd's reports nest a few levels (a sky view's satellites); the JSON reader and writer recurse.
constexpr int kDeepestReport = 16;

bool nestsAtMost(std::string_view line, int limit) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > limit) return false;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return true;
}

using Json = nlohmann::ordered_json;

// The class gpsd gives the objects listed under `key` in a report of class `report`, or none: only
// there may a nested object say its class.
std::string_view listedClass(std::string_view report, std::string_view key) {
    if (report == "DEVICES" && key == "devices") return "DEVICE";
    if (report == "POLL" && key == "tpv") return "TPV";
    if (report == "POLL" && key == "sky") return "SKY";
    if (report == "POLL" && key == "gst") return "GST";
    return {};
}

std::string plain(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// A value written as gpsd writes it: in an object "class" first, and kept only where it is `kept`.
// libgps loops for ever on a "class" after other keys, and on one in an object nested where gpsd
// puts none, or one of another class than gpsd puts there (a TPV among a sky view's satellites).
std::string gpsdText(const Json& value, std::string_view kept, std::string_view report = {}) {
    if (value.is_array()) {
        std::string out = "[";
        for (size_t i = 0; i < value.size(); ++i) out += (i ? "," : "") + gpsdText(value[i], kept);
        return out + "]";
    }
    if (!value.is_object()) return plain(value);
    std::string out = "{";
    auto member = [&](const std::string& key, std::string item) {
        if (out.size() > 1) out += ",";
        out += plain(Json(key)) + ":" + item;
    };
    if (auto found = value.find("class"); found != value.end() && !kept.empty() && *found == kept)
        member("class", plain(*found));
    for (const auto& item : value.items())
        if (item.key() != "class") member(item.key(), gpsdText(item.value(), listedClass(report, item.key())));
    return out + "}";
}

}  // namespace

GpsdReport readGpsdReport(std::string_view line) {
    if (line.empty() || line.front() != '{' || !nestsAtMost(line, kDeepestReport)) return {};
    Json json = Json::parse(line, nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("class") || !json["class"].is_string()) return {};
    // Written again as gpsd writes it, "class" first and each key once (libgps loops for ever on a
    // second "class", or on an array or object before it), into the NUL-terminated buffer that
    // libgps reads and writes into while it parses.
    const std::string kind = json["class"].get<std::string>();
    std::string buffer = gpsdText(json, kind, kind);
    auto data = std::make_unique<gps_data_t>();
    if (gps_unpack(buffer.data(), data.get()) != 0) return {};
    GpsdReport report;
    // Every report gpsd sends sets a flag of its own; an object libgps does not know sets none.
    report.understood = (data->set & ~(ONLINE_SET | PACKET_SET)) != 0;
    if (!(data->set & LATLON_SET) || data->fix.mode < MODE_2D) return report;
    double lat = data->fix.latitude, lon = data->fix.longitude;
    if (!std::isfinite(lat) || !std::isfinite(lon) || std::abs(lat) > 90 || std::abs(lon) > 180) return report;
    report.position = Coordinate{lat, lon};
    report.accuracy = std::isfinite(data->fix.eph) && data->fix.eph >= 0 ? data->fix.eph : -1;
    return report;
}

}  // namespace zv
