/*
 * Parses the command line against one table of known options. parseOptions finds each argument's
 * table entry, which says whether it is a switch, a path stored as it stands, or a value with its
 * own parser. Value parsers return nothing on success and a short explanation on failure, which
 * parseOptions wraps with the option's name and the bad text. Parsing stops at the first error.
 * The folder choice for map tiles and the help text are here too.
 */
#include "platform/app/Options.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

namespace zv {

namespace {


// Accepts only text that is a number from first to last character, whatever the locale. "1.5x"
// fails because parsing stops before the end, and "inf" parses but is refused as not finite.
// Leading spaces and a leading '+' are refused as well.
std::optional<double> parseDecimal(std::string_view text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value, std::chars_format::general);
    if (text.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Whole text or nothing, as for decimals: "80a" is refused, and so is a number too large for int,
// which from_chars reports as an error.
std::optional<int> parseInteger(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (text.empty() || result.ec != std::errc() || result.ptr != end) return std::nullopt;
    return value;
}

// substr shortens the count to what is there, so text shorter than the prefix just compares
// unequal.
bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Each value parser returns an explanation when the value is bad.
using Problem = std::optional<std::string>;

// Both ends of the range are allowed. scaleGiven records that the user chose, which the number
// cannot show: --scale 2 equals the default. A bad value leaves the options untouched.
Problem parseScale(std::string_view value, Options& options) {
    const auto scale = parseDecimal(value);
    if (!scale || *scale < 1 || *scale > 4) return "must be a number from 1 to 4";
    options.scale = *scale;
    options.scaleGiven = true;
    return std::nullopt;
}

// Builds a new setting and replaces the old one whole, so "--camera /dev/video0 --camera test"
// leaves no device path behind.
Problem parseCamera(std::string_view value, Options& options) {
    CameraSetting camera;
    if (value == "none") {
        camera.kind = CameraSetting::Kind::None;
    } else if (value == "test") {
        camera.kind = CameraSetting::Kind::Test;
    } else if (startsWith(value, "/dev/") && value.size() > 5) {
        // The value must be longer than the five characters of "/dev/", so the bare folder is
        // refused. Whether the device exists is not checked here.
        camera.kind = CameraSetting::Kind::Device;
        camera.device = std::string(value);
    } else {
        return "expected none, test or a device path under /dev/";
    }
    options.camera = camera;
    return std::nullopt;
}

// Splits at the first comma, so "1,2,3" gives the longitude "2,3", which is not a number and is
// refused. The location is written only after both numbers pass their range checks.
Problem parseFixedLocation(std::string_view coordinates, LocationSetting& location) {
    const size_t comma = coordinates.find(',');
    if (comma == std::string_view::npos) return "expected fixed:LAT,LON";
    const auto latitude = parseDecimal(coordinates.substr(0, comma));
    const auto longitude = parseDecimal(coordinates.substr(comma + 1));
    if (!latitude || !longitude) return "expected fixed:LAT,LON with decimal degrees";
    if (*latitude < -90 || *latitude > 90) return "latitude must be between -90 and 90";
    if (*longitude < -180 || *longitude > 180) return "longitude must be between -180 and 180";
    location.kind = LocationSetting::Kind::Fixed;
    location.latitude = *latitude;
    location.longitude = *longitude;
    return std::nullopt;
}

// For "[::1]:2947" the last colon splits off port 2947, and the host "[::1]" loses its brackets to
// become "::1".
Problem parseGpsdLocation(std::string_view address, LocationSetting& location) {
    // The port follows the last ':', so a bracketed IPv6 host keeps its colons.
    const size_t colon = address.rfind(':');
    if (colon == std::string_view::npos || colon == 0) return "expected gpsd or gpsd:HOST:PORT";
    std::string_view host = address.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    const auto port = parseInteger(address.substr(colon + 1));
    // Catches "[]:2947", whose host is empty only once the brackets are gone.
    if (host.empty()) return "expected gpsd or gpsd:HOST:PORT";
    if (!port || *port < 1 || *port > 65535) return "port must be a number from 1 to 65535";
    location.kind = LocationSetting::Kind::Gpsd;
    location.host = std::string(host);
    location.port = *port;
    return std::nullopt;
}

// Starts from the defaults, so plain "gpsd" keeps localhost and port 2947, and nothing from an
// earlier --location survives.
Problem parseLocation(std::string_view value, Options& options) {
    LocationSetting location;
    Problem problem;
    if (value == "none") {
        location.kind = LocationSetting::Kind::None;
    } else if (startsWith(value, "fixed:")) {
        problem = parseFixedLocation(value.substr(6), location);
    } else if (startsWith(value, "nmea:")) {
        if (value.size() == 5) return "expected nmea:FILE";
        location.kind = LocationSetting::Kind::Nmea;
        location.file = std::string(value.substr(5));
    } else if (value == "gpsd") {
        location.kind = LocationSetting::Kind::Gpsd;
    } else if (startsWith(value, "gpsd:")) {
        problem = parseGpsdLocation(value.substr(5), location);
    } else if (value == "geoclue") {
        location.kind = LocationSetting::Kind::GeoClue;
    } else {
        return "expected none, fixed:LAT,LON, nmea:FILE, gpsd[:HOST:PORT] or geoclue";
    }
    // Stored only on success, so a refused value leaves the earlier setting in place.
    if (!problem) options.location = location;
    return problem;
}

// Decides which one of the three pointers in an OptionInfo parseOptions follows.
enum class ValueKind { Flag, Path, Other };

// Pointers to members let a single loop write to different fields of Options. The pointer that
// matches valueKind must be set, as it is followed without a null check.
struct OptionInfo {
    std::string_view name;
    ValueKind valueKind;
    std::filesystem::path Options::*path = nullptr;          // for Path options
    Problem (*parse)(std::string_view, Options&) = nullptr;  // for Other options
    bool Options::*flag = nullptr;                           // for Flag options
};

// Names must match exactly, so shortened options are unknown. The table is static, so the returned
// pointer stays valid; null means no such option.
const OptionInfo* findOption(std::string_view name) {
    static constexpr OptionInfo known[] = {
        {"--bundle", ValueKind::Path, &Options::bundle},
        {"--documents", ValueKind::Path, &Options::documents},
        {"--script", ValueKind::Path, &Options::script},
        {"--shots", ValueKind::Path, &Options::shots},
        {"--photos", ValueKind::Path, &Options::photos},
        {"--tiles", ValueKind::Path, &Options::tiles},
        {"--scale", ValueKind::Other, nullptr, parseScale},
        {"--camera", ValueKind::Other, nullptr, parseCamera},
        {"--location", ValueKind::Other, nullptr, parseLocation},
        {"--headless", ValueKind::Flag, nullptr, nullptr, &Options::headless},
        {"--fullscreen", ValueKind::Flag, nullptr, nullptr, &Options::fullscreen},
        {"--help", ValueKind::Flag, nullptr, nullptr, &Options::help},
        {"-h", ValueKind::Flag, nullptr, nullptr, &Options::help},
    };
    for (const OptionInfo& option : known) {
        if (option.name == name) return &option;
    }
    return nullptr;
}

std::string failure(std::string_view text) { return std::string(text); }

}  // namespace

// On an error the result still holds the options read before it, so callers must look at error
// first.
OptionsResult parseOptions(const std::vector<std::string>& args) {
    OptionsResult result;
    Options& options = result.options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Only arguments starting with "--" are split at '=', so "-h=1" is looked up whole and is
        // unknown. Without a split, equals is npos and the name is the whole argument.
        const size_t equals = startsWith(arg, "--") ? arg.find('=') : std::string_view::npos;
        const std::string_view name = arg.substr(0, equals);
        const OptionInfo* option = findOption(name);
        if (!option) {
            result.error = failure(startsWith(arg, "-") ? "unknown option '" + std::string(name) + "'"
                                                        : "unexpected argument '" + std::string(arg) + "'");
            return result;
        }
        const std::string quotedName(name);

        if (option->valueKind == ValueKind::Flag) {
            if (equals != std::string_view::npos) {
                result.error = failure(quotedName + " takes no value");
                return result;
            }
            options.*(option->flag) = true;
            continue;
        }

        // The text after the first '=' is the value, so it may itself contain '='. Otherwise the
        // next argument is used up, unless it starts with "--": "--script --headless" reports a
        // missing value rather than a script named "--headless". A value that does start that way
        // must be written after '='.
        std::string_view value;
        if (equals != std::string_view::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size() && !startsWith(args[i + 1], "--")) {
            value = args[++i];
        }
        // Covers "--scale=", an empty argument, and an option that comes last with nothing after
        // it.
        if (value.empty()) {
            result.error = failure(quotedName + " needs a value");
            return result;
        }

        if (option->valueKind == ValueKind::Path) {
            options.*(option->path) = std::filesystem::path(value);
        } else if (Problem problem = option->parse(value, options)) {
            // For "--scale 9" this reads: bad --scale value '9': must be a number from 1 to 4.
            result.error = failure("bad " + quotedName + " value '" + std::string(value) + "': " + *problem);
            return result;
        }
    }
    return result;
}

std::filesystem::path tilesFolderFor(const Options& options, const std::filesystem::path& fallback) {
    if (!options.tiles.empty()) return options.tiles;
    std::error_code ec;
    const std::filesystem::path own = options.bundle / "tiles";
    // An empty bundle is skipped because own would then be plain "tiles", looked up in the working
    // directory.
    if (!options.bundle.empty() && std::filesystem::is_directory(own, ec)) return own;
    return fallback;
}

// The name goes into the usage line and into both default documents paths.
std::string optionsUsage(std::string_view program) {
    const std::string name(program);
    return "Usage: " + name + " [OPTION]...\n"
           "\n"
           "  --bundle DIR        the site's content files (default: the built-in bundle)\n"
           "  --documents DIR     where the favourites and saved pictures are kept\n"
           "                      (default: $XDG_DATA_HOME/" + name + ", else ~/.local/share/" + name + ")\n"
           "  --headless          run without a window, driven by --script\n"
           "  --script FILE       commands to run: taps, keys, waits, screenshots\n"
           "  --shots DIR         where the script's screenshots are written (default: ./shots)\n"
           "  --scale N           pixels per point, from 1 to 4 (default: 2 headless; a\n"
           "                      window follows the display's pixel density)\n"
           "  --fullscreen        fill the display: the screen as large as it fits,\n"
           "                      centred, with bars at the sides\n"
           "  --camera none|test|DEVICE\n"
           "                      picture source: none, a generated test picture,\n"
           "                      or a video device such as /dev/video0 (default: none)\n"
           "  --photos DIR        the pictures offered by the photo library picker\n"
           "                      (default: $XDG_PICTURES_DIR, else ~/Pictures)\n"
           "  --location none|fixed:LAT,LON|nmea:FILE|gpsd[:HOST:PORT]|geoclue\n"
           "                      the visitor's position: none, a fixed point in decimal\n"
           "                      degrees, NMEA sentences from a file or device, gpsd\n"
           "                      (default localhost:2947), or the system's location\n"
           "                      service (GeoClue); default: none\n"
           "  --tiles DIR         the map tiles: standard.mbtiles and hybrid.mbtiles\n"
           "                      (default: the bundle's own tiles/ folder, else the demo tiles)\n"
           "  -h, --help          show this help and exit\n"
           "\n"
           "Each value may also follow the option after '=', as in --scale=1.5.\n";
}

}  // namespace zv
