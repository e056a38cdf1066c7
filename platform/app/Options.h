#pragma once
// The program's command-line options.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

// Where the visitor's position comes from.
struct LocationSetting {
    enum class Kind { None, Fixed, Nmea, Gpsd, GeoClue } kind = Kind::None;
    double latitude = 0, longitude = 0;  // Fixed
    std::string file;                    // Nmea: a file or device of NMEA sentences
    std::string host = "localhost";      // Gpsd
    int port = 2947;
};

// Where camera pictures come from.
struct CameraSetting {
    enum class Kind { None, Test, Device } kind = Kind::None;
    std::string device;  // Device: a path under /dev/
};

struct Options {
    // Empty when not given; the caller fills in its defaults.
    std::filesystem::path bundle, documents, script, shots, photos, tiles;
    bool headless = false;
    bool fullscreen = false;  // the window fills the display
    double scale = 2;         // the headless host's; a window follows the display unless given
    bool scaleGiven = false;
    CameraSetting camera;
    LocationSetting location;
    bool help = false;
};

struct OptionsResult {
    Options options;
    std::optional<std::string> error;  // one line, without the program's name
};

// Parses the arguments after argv[0]. Every option with a value takes it as
// the next argument or after '=' ("--scale 2" or "--scale=2"). The last of a
// repeated option wins.
OptionsResult parseOptions(const std::vector<std::string>& args);

// The map tiles' folder: --tiles when given, else the bundle's own "tiles" folder when it has
// one, else `fallback` (the app's default tiles).
std::filesystem::path tilesFolderFor(const Options& options, const std::filesystem::path& fallback);

// The --help text for the program called `program`.
std::string optionsUsage(std::string_view program);

}  // namespace zv
