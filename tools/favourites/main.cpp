// zarvello-favourites: lists a visitor's favourites or exports them (GPX, KML, KMZ with the
// pictures, GeoJSON). The favourites file is opened read-only and read through the app's own store.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "DataBaseReader.h"
#include "Formats.h"
#include "Kmz.h"
#include "Place.h"
#include "platform/app/Application.h"
#include "platform/core/Printable.h"
#include "platform/hosts/ApplicationMain.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;

// Shared by --help, which prints it to standard output, and by usage, which prints it to standard
// error after the problem.
const char* kUsageText =
    "Usage: zarvello-favourites [--documents DIR] [--bundle DIR] list\n"
    "       zarvello-favourites [--documents DIR] [--bundle DIR] export --format gpx|kml|kmz|geojson FILE\n"
    "\n"
    "  list                 every favourite: name, date (ISO 8601), position, description\n"
    "  export               writes FILE: GPX waypoints, a KML document, a KMZ archive holding the\n"
    "                       KML and every picture, or GeoJSON points\n"
    "  --documents DIR      the folder of the favourites file, as the app's --documents\n"
    "                       (default: the app's own for the bundle)\n"
    "  --bundle DIR         the site whose favourites these are, as the app's --bundle\n"
    "                       (default: the built-in bundle)\n"
    "\n"
    "The favourites file is only read. Exit status: 0 done, 1 the file could not be read or\n"
    "written, 2 a bad command line.\n";

// What parse fills in. Empty documents or bundle means the option was not given, and main then
// falls back to the app's defaults; file stays empty for list.
struct Command {
    fs::path documents, bundle;
    std::string action, format;
    fs::path file;
};

int usage(const std::string& problem) {
    std::cerr << "zarvello-favourites: " << zv::printable(problem) << "\n" << kUsageText;
    return kUsage;
}

// Options take their value as the next argument or after '='.
std::optional<std::string> parse(const std::vector<std::string>& args, Command& command) {
    // Words that are not options are gathered first and judged after the loop, so options may
    // stand before or after the command and its FILE. A repeated option keeps its last value.
    std::vector<std::string> words;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        // A single dash is not enough to make an option: "-x" is kept as a word and is later
        // reported as an unknown command or argument, or taken as the FILE.
        if (arg.rfind("--", 0) != 0 || arg == "--") {
            words.push_back(arg);
            continue;
        }
        std::string name = arg, value;
        bool hasValue = false;
        // Only the first '=' splits, so "--documents=/a=b" gives the value "/a=b".
        if (size_t eq = arg.find('='); eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            hasValue = true;
        }
        // Checked before a value is fetched, so an unknown option is reported as such even when it
        // is the last argument.
        if (name != "--documents" && name != "--bundle" && name != "--format") return "unknown option '" + name + "'";
        if (!hasValue) {
            if (i + 1 >= args.size()) return name + " needs a value";
            // The next argument is taken whatever it looks like, even if it begins with "--";
            // advancing i keeps it from being read again as a word.
            value = args[++i];
        }
        if (value.empty()) return name + " needs a value";
        if (name == "--documents") command.documents = value;
        if (name == "--bundle") command.bundle = value;
        if (name == "--format") command.format = value;
    }
    if (words.empty()) return std::string("say list or export");
    command.action = words[0];
    if (command.action == "list") {
        if (words.size() > 1) return "unexpected argument '" + words[1] + "'";
        if (!command.format.empty()) return std::string("--format belongs to export");
        return std::nullopt;
    }
    if (command.action != "export") return "unknown command '" + command.action + "'";
    if (command.format.empty()) return std::string("export needs --format gpx, kml, kmz or geojson");
    if (command.format != "gpx" && command.format != "kml" && command.format != "kmz" && command.format != "geojson")
        return "unknown format '" + command.format + "' (gpx, kml, kmz or geojson)";
    // The command itself counts as a word, so export needs exactly two: the action and the FILE.
    if (words.size() != 2) return words.size() < 2 ? "export needs the FILE to write" : "unexpected argument '" + words[2] + "'";
    command.file = words[1];
    return std::nullopt;
}

std::string counted(size_t favourites) {
    return std::to_string(favourites) + (favourites == 1 ? " favourite" : " favourites");
}

// A text file replaced whole: written beside it, then renamed over it.
bool writeText(const fs::path& file, const std::string& text, std::string& error) {
    // The temporary name differs from the target only by its ending, which keeps both in one
    // folder, so the rename need not cross file systems. The process id keeps two simultaneous
    // runs from writing to the same temporary.
    fs::path temporary = file;
    temporary += ".part-" + std::to_string(::getpid());
    {
        // Cleared so that a value left by some earlier call is not reported as the reason for this
        // failure.
        errno = 0;
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // Pushes the buffered text out now; otherwise a full disk might show only when the stream
        // closes, after the check below. The inner block closes the file before it is renamed.
        out.flush();
        if (!out) {
            // The stream keeps no reason of its own; the system call that failed left it in errno.
            error = errno ? std::generic_category().message(errno) : "cannot write";
            std::error_code ec;
            fs::remove(temporary, ec);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temporary, file, ec);
    if (ec) {
        // The message is taken before the clean-up, because remove overwrites ec.
        error = ec.message();
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

// Recognises causes by fragments of the store's error text and puts them in words a user can act
// on, keeping the original in brackets. A reason that matches nothing is passed through unchanged.
std::string explain(const std::string& path, const std::string& reason) {
    std::string why = reason;
    if (reason.find("no such table") != std::string::npos) why = "it holds no favourites table (" + reason + ")";
    if (reason.find("no such column") != std::string::npos)
        why = "its favourites table is not the app's (" + reason + ")";
    if (reason.find("readonly") != std::string::npos || reason.find("read-only") != std::string::npos)
        why = "a save was cut off and is not finished; open the app once, which finishes or undoes it, "
              "and try again (" + reason + ")";
    return "cannot read the favourites in " + path + ": " + why;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    // Looked for before parsing, so help is given even when the rest of the command line is wrong.
    for (const std::string& arg : args) {
        if (arg == "-h" || arg == "--help") {
            std::cout << kUsageText;
            return std::cout ? 0 : kFailed;
        }
    }
    Command command;
    if (auto problem = parse(args, command)) return usage(*problem);

    // The app's own identity (Classes/main.cpp): its name names the documents folder, and its
    // built-in bundle keeps the documents folder it always had.
    const zv::AppIdentity identity{"zarvello", "Zarvello",
                                   zv::programDataFolder("bundle", ZV_DEFAULT_BUNDLE, ZV_DATA_FROM_BIN),
                                   zv::programDataFolder("tiles", ZV_DEFAULT_TILES, ZV_DATA_FROM_BIN)};
    const fs::path bundle = command.bundle.empty() ? identity.bundle : command.bundle;
    const fs::path documents = zv::documentsFolderFor(command.documents, bundle, identity);
    std::error_code ec;
    // Looked at before the store, which would make a missing folder.
    if (!fs::is_directory(documents, ec)) {
        std::cerr << "zarvello-favourites: no favourites folder at " << zv::printable(documents.string())
                  << " (nothing saved yet, or another --documents)\n";
        return kFailed;
    }

    zv::PlatformServices services;
    // What the store says of texts cut at its bounds or pictures it could not read is passed on.
    std::ostringstream storeLog;
    // The store's log goes to memory so that its lines can be reprinted later under this tool's
    // name. The buffer is declared before app and so outlives it, as the pointer handed over
    // requires.
    services.logStream = &storeLog;
    services.bundle = bundle;
    services.documents = documents;
    zv::Application app(std::move(services));
    DataBaseReader store(app);
    // Set before the first read, since this tool must not change the favourites.
    store.setReadOnly(true);
    if (!fs::is_regular_file(store.databasePath(), ec)) {
        std::cerr << "zarvello-favourites: no favourites file at " << zv::printable(store.databasePath())
                  << " (nothing saved yet, or another --documents)\n";
        return kFailed;
    }
    auto favourites = store.readDatabase();
    // The error is checked before the result is dereferenced below.
    if (!store.readError().empty()) {
        std::cerr << "zarvello-favourites: " << zv::printable(explain(store.databasePath(), store.readError()))
                  << "\n";
        return kFailed;
    }
    const std::vector<zvfav::Place> places = zvfav::placesFrom(*favourites);
    // The log's lines are "TIME log TEXT".
    auto passOnStoreLog = [&storeLog] {
        std::istringstream lines(storeLog.str());
        for (std::string line; std::getline(lines, line);) {
            // Skips the five characters of " log " and what precedes them: "12:00 log picture
            // missing" is printed as "picture missing". A line without that mark is printed whole.
            size_t at = line.find(" log ");
            std::cerr << "zarvello-favourites: " << (at == std::string::npos ? line : line.substr(at + 5)) << "\n";
        }
    };

    if (command.action == "list") {
        // Flushed before the exit status is chosen, so that a failed write to a closed pipe or
        // full disk counts as a failure. It also puts the listing out ahead of the store's
        // messages.
        std::cout << zvfav::listing(places) << std::flush;
        passOnStoreLog();
        return std::cout ? 0 : kFailed;
    }
    std::string error;
    bool written = false;
    // KMZ is written by its own function straight from the places; the other formats are built as
    // one string and go through writeText. The last branch can only be geojson, because parse has
    // refused any other name.
    if (command.format == "kmz")
        written = zvfav::writeKmz(command.file, places, error);
    else if (command.format == "gpx")
        written = writeText(command.file, zvfav::gpx(places), error);
    else if (command.format == "kml")
        written = writeText(command.file, zvfav::kml(places, false), error);
    else
        written = writeText(command.file, zvfav::geoJson(places), error);
    // Passed on before the result is looked at, so the store's messages appear even when the
    // export fails.
    passOnStoreLog();
    if (!written) {
        std::cerr << "zarvello-favourites: cannot write " << zv::printable(command.file.string()) << ": "
                  << zv::printable(error) << "\n";
        return kFailed;
    }
    size_t skipped = 0;
    // The negation gives 0 or 1, so the sum counts the places whose latitude is not set.
    for (const auto& p : places) skipped += !p.latitude;
    if (command.format == "gpx" && skipped)
        std::cerr << "zarvello-favourites: " << counted(skipped) << " without a position left out of the GPX\n";
    std::cout << counted(places.size()) << " written to " << zv::printable(command.file.string()) << "\n";
    return 0;
}
