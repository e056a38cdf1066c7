#include "platform/hosts/ApplicationMain.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <system_error>

#include "platform/app/Application.h"
#include "platform/app/Options.h"
#include "platform/core/Bundle.h"
#include "platform/core/Printable.h"
#include "platform/core/TextFile.h"
#include "platform/graphics/ImageDecoder.h"
#include "platform/hosts/HeadlessHost.h"
#include "platform/hosts/SdlClipboard.h"
#include "platform/hosts/WindowHost.h"
#include "platform/location/FixedLocationSource.h"
#include "platform/location/GeoClueSource.h"
#include "platform/location/GpsdSource.h"
#include "platform/location/NmeaReplaySource.h"
#include "platform/media/TestCamera.h"
#include "platform/media/V4l2Camera.h"
#include "platform/sound/SdlSoundOutput.h"

namespace zv {
namespace {

// The phone being simulated.
constexpr Size kPhoneScreen{320, 480};

std::filesystem::path defaultDocuments(const std::string& program) {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / program;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / program;
    return std::filesystem::temp_directory_path() / program;
}

// Where the desktop keeps pictures, as xdg-user-dir PICTURES names it: $XDG_PICTURES_DIR, else
// ~/Pictures.
std::filesystem::path defaultPhotos() {
    if (const char* xdg = std::getenv("XDG_PICTURES_DIR"); xdg && *xdg) return xdg;
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / "Pictures";
    return {};
}

// The camera the options name, opened when the platform object has its loop and log; a device
// that is absent or captures nothing means no camera, as on a phone without one.
auto cameraFor(const CameraSetting& setting) {
    return [setting](RunLoop& loop, EventLog& log) -> std::unique_ptr<CameraDevice> {
        switch (setting.kind) {
            case CameraSetting::Kind::None: return nullptr;
            case CameraSetting::Kind::Test: return std::make_unique<TestCamera>();
            case CameraSetting::Kind::Device: {
                std::string error;
                auto camera = V4l2Camera::open(setting.device, loop, error);
                if (!camera) log.log("camera: " + error + "; no camera");
                return camera;
            }
        }
        return nullptr;
    };
}

// The positioning source the options name, made once the platform object has its loop and log.
auto locationSourceFor(const LocationSetting& setting, const std::string& desktopId) {
    return [setting, desktopId](RunLoop& loop, const Clock& clock, EventLog& log) -> std::unique_ptr<LocationSource> {
        switch (setting.kind) {
            case LocationSetting::Kind::None: return std::make_unique<NoLocationSource>();
            case LocationSetting::Kind::Fixed:
                return std::make_unique<FixedLocationSource>(loop, Coordinate{setting.latitude, setting.longitude});
            case LocationSetting::Kind::Nmea: return std::make_unique<NmeaReplaySource>(loop, clock, log, setting.file);
            case LocationSetting::Kind::Gpsd:
                return std::make_unique<GpsdSource>(loop, clock, log, setting.host, setting.port);
            case LocationSetting::Kind::GeoClue: return std::make_unique<GeoClueSource>(loop, clock, log, desktopId);
        }
        return nullptr;
    };
}

bool readable(const std::filesystem::path& path) {
    std::error_code ec;
    return !std::filesystem::is_directory(path, ec) && ::access(path.c_str(), R_OK) == 0;
}

// An icon is small; a larger file is not read.
constexpr std::uintmax_t kIconFileLimit = 4 << 20;

// Blocks up to this size come from the heap in a headless run (glibc's largest such threshold), and
// this much free heap is kept before any is handed back.
constexpr int kKeptBlockLimit = 32 << 20;
constexpr int kKeptFreeLimit = 512 << 20;

// Exit status when the event log or other output could not be written.
constexpr int kOutputFailed = 1;

int usageError(const AppIdentity& app, const std::string& message) {
    std::cerr << app.programName << ": " << printable(message) << "\n" << optionsUsage(app.programName);
    return 2;
}

// The window's icon, read within the bounds of any picture; none when it is missing or unreadable.
CairoSurface iconPicture(const std::filesystem::path& path) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kIconFileLimit) return {};
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(size);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) return {};
    return decodeImage(bytes);
}

// A lost log is a lost run: the window closes and the exit status says so.
void quitWhenTheLogFails(Application& app, const AppIdentity& identity) {
    app.log().setFailureHandler([program = identity.programName](const std::string& reason) {
        std::cerr << program << ": cannot write the event log: " << printable(reason) << std::endl;
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    });
}

}  // namespace

std::filesystem::path programDataFolder(const std::string& name, const std::filesystem::path& sourceTree,
                                        const std::filesystem::path& fromBin) {
    std::error_code ec;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const auto installed = (program.parent_path() / fromBin / name).lexically_normal();
        if (std::filesystem::is_directory(installed, ec)) return installed;
    }
    return sourceTree;
}

std::filesystem::path documentsFolderFor(const std::filesystem::path& given, const std::filesystem::path& bundle,
                                         const AppIdentity& identity) {
    if (!given.empty()) return given;
    return DocumentsFolder::defaultFor(defaultDocuments(identity.programName), bundle, identity.bundle);
}

int applicationMain(int argc, char** argv, const AppIdentity& identity, const DelegateFactory& makeDelegate) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    OptionsResult parsed = parseOptions(args);
    if (parsed.error) return usageError(identity, *parsed.error);
    Options options = parsed.options;
    if (options.help) {
        std::cout << optionsUsage(identity.programName) << std::flush;
        return std::cout ? 0 : kOutputFailed;
    }
    if (options.bundle.empty()) options.bundle = identity.bundle;
    // Each site keeps its own favourites; --documents names a folder outright.
    options.documents = documentsFolderFor(options.documents, options.bundle, identity);
    std::error_code ec;
    if (!std::filesystem::is_directory(options.bundle, ec))
        return usageError(identity, "no bundle folder at '" + options.bundle.string() + "'");

    // A folder the visitor named must be there; the desktop's own may be missing (an empty library).
    if (!options.photos.empty() && !std::filesystem::is_directory(options.photos, ec))
        return usageError(identity, "no photos folder at '" + options.photos.string() + "'");
    if (options.photos.empty()) options.photos = defaultPhotos();
    if (!options.tiles.empty() && !std::filesystem::is_directory(options.tiles, ec))
        return usageError(identity, "no tiles folder at '" + options.tiles.string() + "'");
    // Without --tiles, the bundle's own, else the app's; maps show their grid where those are missing.
    options.tiles = tilesFolderFor(options, identity.tiles);

    if (options.location.kind == LocationSetting::Kind::Nmea && !readable(options.location.file))
        return usageError(identity, "cannot read the NMEA file '" + options.location.file + "'");

    bool headless = options.headless || !options.script.empty();
    PlatformServices services;
    services.logStream = &std::cout;
    services.bundle = options.bundle;
    services.documents = options.documents;
    services.photos = options.photos;
    services.tiles = options.tiles;
    services.camera = cameraFor(options.camera);
    services.screen = kPhoneScreen;
    services.locationSource = locationSourceFor(options.location, identity.programName);

    if (headless) {
        // A headless run is short and allocates the same few sizes of picture again and again
        // (snapshots, frames, decodes): freed blocks are kept for the next rather than handed back to
        // the system and faulted in afresh, and quitting frees without unmapping.
        mallopt(M_MMAP_THRESHOLD, kKeptBlockLimit);
        mallopt(M_TRIM_THRESHOLD, kKeptFreeLimit);
        ParsedScript script;
        const std::string limit = std::to_string(kTextFileLimit);
        if (!options.script.empty()) {
            auto text = readTextFile(options.script);
            if (!text) return usageError(identity, "cannot read the script '" + options.script.string() + "'");
            if (text->cut)
                return usageError(identity,
                                  "the script '" + options.script.string() + "' is longer than " + limit + " bytes");
            script = parseScript(text->text);
        }
        services.clock = std::make_unique<VirtualClock>();
        services.scale = options.scale;
        services.sound = std::make_unique<SilentSoundOutput>();
        services.clipboard = std::make_unique<MemoryClipboard>(HeadlessHost::kClipboardText);
        Application app(std::move(services));
        app.launch(makeDelegate());
        HeadlessHost host(app, options.shots.empty() ? std::filesystem::path("shots") : options.shots, std::cout,
                          std::cerr, identity.programName);
        if (!options.script.empty()) return host.run(script);
        // Standard input runs as it arrives, so a driver at the other end of a pipe can answer it.
        ScriptStream input(std::cin);
        return host.run(input);
    }

    WindowSettings settings;
    if (options.scaleGiven) settings.scale = options.scale;
    settings.fullscreen = options.fullscreen;
    WindowFailure failure;
    auto window = WindowHost::open(identity.displayName, kPhoneScreen, settings, failure);
    if (!window) {
        std::cerr << identity.programName << ": " << printable(failure.message) << std::endl;
        return failure.noDisplay ? 2 : 1;
    }
    if (!identity.icon.empty()) window->setIcon(iconPicture(identity.icon).get());
    services.clock = std::make_unique<RealClock>();
    services.scale = window->scale();
    services.sound = std::make_unique<SdlSoundOutput>();
    services.opener = std::make_unique<DesktopUrlOpener>();
    services.clipboard = std::make_unique<SdlClipboard>();
    Application app(std::move(services));
    quitWhenTheLogFails(app, identity);
    app.launch(makeDelegate());
    const int status = window->run(app);
    return app.log().failed() ? kOutputFailed : status;
}

}  // namespace zv
