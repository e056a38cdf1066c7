/*
 * Turns the command line into a running app and an exit status. Options are parsed and defaulted,
 * the folders are checked, and only then is a host chosen: a scripted one on a virtual clock, or a
 * window on the real clock. Both paths fill the same PlatformServices, move it into an
 * Application, launch that with a new delegate and let the host run it. Bad usage returns 2 and a
 * window that cannot open returns 1.
 */
#include "platform/app/ApplicationMain.h"

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <system_error>

#include "platform/app/Application.h"
#include "platform/app/Options.h"
#include "platform/core/TextFile.h"
#include "platform/hosts/HeadlessHost.h"
#include "platform/hosts/WindowHost.h"
#include "platform/sound/SdlSoundOutput.h"

namespace zv {
namespace {

std::filesystem::path defaultDocuments() {
    // A variable that is set but empty counts as unset; otherwise the result would be a path
    // relative to the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "zarvello";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "zarvello";
    return std::filesystem::temp_directory_path() / "zarvello";
}

bool cameraAvailable(const CameraSetting& camera) {
    std::error_code ec;
    switch (camera.kind) {
        case CameraSetting::Kind::None: return false;
        case CameraSetting::Kind::Test: return true;
        // With the error_code overload, a lookup that fails reads as no camera instead of
        // throwing.
        case CameraSetting::Kind::Device: return std::filesystem::exists(camera.device, ec);
    }
    return false;
}

int usageError(const std::string& message) {
    std::cerr << message << "\n" << optionsUsage();
    return 2;
}

}  // namespace

int applicationMain(int argc, char** argv, const DelegateFactory& makeDelegate) {
    // With argc 0 there is no program name to skip, and argv + 1 would lie past the end of the
    // range.
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    OptionsResult parsed = parseOptions(args);
    if (parsed.error) return usageError(*parsed.error);
    Options options = parsed.options;
    if (options.help) {
        std::cout << optionsUsage();
        return 0;
    }
    if (options.bundle.empty()) options.bundle = ZV_DEFAULT_BUNDLE;
    if (options.documents.empty()) options.documents = defaultDocuments();
    std::error_code ec;
    if (!std::filesystem::is_directory(options.bundle, ec))
        return usageError("zarvello: no bundle folder at '" + options.bundle.string() + "'");
    if (!options.tiles.empty() && !std::filesystem::is_directory(options.tiles, ec))
        return usageError("zarvello: no tiles folder at '" + options.tiles.string() + "'");
    // Without --tiles, the demo tiles; maps show their grid where those are missing.
    if (options.tiles.empty()) options.tiles = ZV_DEFAULT_TILES;

    // A script implies headless, so --script works without --headless.
    bool headless = options.headless || !options.script.empty();
    PlatformServices services;
    services.logStream = &std::cout;
    services.bundle = options.bundle;
    services.documents = options.documents;
    services.tiles = options.tiles;
    services.cameraAvailable = cameraAvailable(options.camera);

    if (headless) {
        ParsedScript script;
        if (!options.script.empty()) {
            auto text = readWholeText(options.script);
            if (!text) return usageError("zarvello: cannot read the script '" + options.script.string() + "'");
            script = parseScript(*text);
        } else {
            // Without a script file, standard input is read to its end before any command runs.
            std::stringstream in;
            in << std::cin.rdbuf();
            script = parseScript(in.str());
        }
        services.clock = std::make_unique<VirtualClock>();
        services.scale = options.scale;
        services.sound = std::make_unique<SilentSoundOutput>();
        Application app(std::move(services));
        app.launch(makeDelegate());
        HeadlessHost host(app, options.shots.empty() ? std::filesystem::path("shots") : options.shots, std::cout,
                          std::cerr);
        return host.run(script);
    }

    std::string error;
    // The scale is passed on only when given, since options.scale holds 2 even when the user said
    // nothing.
    auto window = WindowHost::open(options.scaleGiven ? std::optional<double>(options.scale) : std::nullopt, error);
    if (!window) {
        std::cerr << "zarvello: " << error << "\n";
        return 1;
    }
    services.clock = std::make_unique<RealClock>();
    services.scale = window->scale();
    services.sound = std::make_unique<SdlSoundOutput>();
    services.opener = std::make_unique<DesktopUrlOpener>();
    // Declared after the window, so the app is destroyed first.
    Application app(std::move(services));
    app.launch(makeDelegate());
    return window->run(app);
}

}  // namespace zv
