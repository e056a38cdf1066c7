#include "platform/hosts/ApplicationMain.h"

#include <dlfcn.h>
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
#include "platform/hosts/DeviceSources.h"
#include "platform/hosts/HeadlessHost.h"
#include "platform/hosts/WindowMain.h"
#include "platform/location/FixedLocationSource.h"
#include "platform/location/NmeaReplaySource.h"
#include "platform/media/TestCamera.h"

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

// The device sources' module, loaded at the first call (it stays loaded); nullptr, with a log line
// saying why, when it cannot be.
const DeviceSources* deviceSources(const std::filesystem::path& module, EventLog& log) {
    void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto* entry = handle ? reinterpret_cast<const DeviceSources* (*)()>(::dlsym(handle, "zvDeviceSources")) : nullptr;
    if (!entry) {
        const char* why = ::dlerror();
        log.log("cannot load the device sources " + module.string() + ": " + (why ? why : "no entry"));
        return nullptr;
    }
    return entry();
}

// The camera the options name, opened when the platform object has its loop and log; a device
// that is absent or captures nothing means no camera, as on a phone without one.
auto cameraFor(const CameraSetting& setting, const std::filesystem::path& devices) {
    return [setting, devices](RunLoop& loop, EventLog& log) -> std::unique_ptr<CameraDevice> {
        switch (setting.kind) {
            case CameraSetting::Kind::None: return nullptr;
            case CameraSetting::Kind::Test: return std::make_unique<TestCamera>();
            case CameraSetting::Kind::Device: {
                std::string error = "no device sources";
                const DeviceSources* sources = deviceSources(devices, log);
                auto camera = sources ? sources->openCamera(setting.device, loop, error) : nullptr;
                if (!camera) log.log("camera: " + error + "; no camera");
                return camera;
            }
        }
        return nullptr;
    };
}

// The positioning source the options name, made once the platform object has its loop and log.
auto locationSourceFor(const LocationSetting& setting, const std::string& desktopId,
                       const std::filesystem::path& devices) {
    return [setting, desktopId, devices](RunLoop& loop, const Clock& clock,
                                         EventLog& log) -> std::unique_ptr<LocationSource> {
        switch (setting.kind) {
            case LocationSetting::Kind::None: return std::make_unique<NoLocationSource>();
            case LocationSetting::Kind::Fixed:
                return std::make_unique<FixedLocationSource>(loop, Coordinate{setting.latitude, setting.longitude});
            case LocationSetting::Kind::Nmea: return std::make_unique<NmeaReplaySource>(loop, clock, log, setting.file);
            case LocationSetting::Kind::Gpsd:
                if (const DeviceSources* sources = deviceSources(devices, log))
                    return sources->gpsd(loop, clock, log, setting.host, setting.port);
                return std::make_unique<NoLocationSource>();
            case LocationSetting::Kind::GeoClue:
                if (const DeviceSources* sources = deviceSources(devices, log))
                    return sources->geoClue(loop, clock, log, desktopId);
                return std::make_unique<NoLocationSource>();
        }
        return nullptr;
    };
}

bool readable(const std::filesystem::path& path) {
    std::error_code ec;
    return !std::filesystem::is_directory(path, ec) && ::access(path.c_str(), R_OK) == 0;
}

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

// Loads the window host's module and runs the app in a window; the module stays loaded until the
// process ends, as SDL's threads and exit handlers may outlive the run.
int runInWindowModule(const WindowLaunch& launch) {
    const AppIdentity& identity = launch.identity;
    void* module = ::dlopen(identity.windowHost.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto* entry = module ? reinterpret_cast<int (*)(const WindowLaunch*)>(::dlsym(module, "zvRunInWindow")) : nullptr;
    if (!entry) {
        const char* why = ::dlerror();
        std::cerr << identity.programName << ": cannot load the window host " << printable(identity.windowHost.string())
                  << ": " << printable(why ? why : "no entry") << std::endl;
        return 1;
    }
    return entry(&launch);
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
    services.camera = cameraFor(options.camera, identity.devices);
    services.screen = kPhoneScreen;
    services.locationSource = locationSourceFor(options.location, identity.programName, identity.devices);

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

    return runInWindowModule({identity, options, services, makeDelegate});
}

}  // namespace zv
