#include "platform/app/ApplicationMain.h"

#include <cstdlib>
#include <iostream>
#include <optional>
#include <system_error>

#include "platform/app/Application.h"
#include "platform/app/Options.h"
#include "platform/core/Printable.h"
#include "platform/core/TextFile.h"
#include "platform/hosts/HeadlessHost.h"
#include "platform/hosts/WindowHost.h"
#include "platform/sound/SdlSoundOutput.h"

namespace zv {
namespace {

std::filesystem::path defaultDocuments() {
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
        case CameraSetting::Kind::Device: return std::filesystem::exists(camera.device, ec);
    }
    return false;
}

// Exit status when the event log or other output could not be written.
constexpr int kOutputFailed = 1;

int usageError(const std::string& message) {
    std::cerr << printable(message) << "\n" << optionsUsage();
    return 2;
}

// The script from standard input, at most kTextFileLimit bytes; nullopt past that.
std::optional<std::string> readStandardInput() {
    std::string text;
    char buffer[16384];
    while (text.size() <= kTextFileLimit && (std::cin.read(buffer, sizeof buffer) || std::cin.gcount() > 0))
        text.append(buffer, static_cast<std::size_t>(std::cin.gcount()));
    if (text.size() > kTextFileLimit) return std::nullopt;
    return decodeText(text);
}

// A lost log is a lost run: the window closes and the exit status says so.
void quitWhenTheLogFails(Application& app) {
    app.log().setFailureHandler([](const std::string& reason) {
        std::cerr << "zarvello: cannot write the event log: " << printable(reason) << std::endl;
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    });
}

}  // namespace

int applicationMain(int argc, char** argv, const DelegateFactory& makeDelegate) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    OptionsResult parsed = parseOptions(args);
    if (parsed.error) return usageError(*parsed.error);
    Options options = parsed.options;
    if (options.help) {
        std::cout << optionsUsage() << std::flush;
        return std::cout ? 0 : kOutputFailed;
    }
    if (options.bundle.empty()) options.bundle = ZV_DEFAULT_BUNDLE;
    if (options.documents.empty()) options.documents = defaultDocuments();
    std::error_code ec;
    if (!std::filesystem::is_directory(options.bundle, ec))
        return usageError("zarvello: no bundle folder at '" + options.bundle.string() + "'");

    bool headless = options.headless || !options.script.empty();
    PlatformServices services;
    services.logStream = &std::cout;
    services.bundle = options.bundle;
    services.documents = options.documents;
    services.cameraAvailable = cameraAvailable(options.camera);

    if (headless) {
        ParsedScript script;
        const std::string limit = std::to_string(kTextFileLimit);
        if (!options.script.empty()) {
            auto text = readTextFile(options.script);
            if (!text) return usageError("zarvello: cannot read the script '" + options.script.string() + "'");
            if (text->cut)
                return usageError("zarvello: the script '" + options.script.string() + "' is longer than " + limit +
                                  " bytes");
            script = parseScript(text->text);
        } else {
            auto text = readStandardInput();
            if (!text) return usageError("zarvello: the script on standard input is longer than " + limit + " bytes");
            script = parseScript(*text);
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
    auto window = WindowHost::open(options.scaleGiven ? std::optional<double>(options.scale) : std::nullopt, error);
    if (!window) {
        std::cerr << "zarvello: " << printable(error) << "\n";
        return 1;
    }
    services.clock = std::make_unique<RealClock>();
    services.scale = window->scale();
    services.sound = std::make_unique<SdlSoundOutput>();
    services.opener = std::make_unique<DesktopUrlOpener>();
    Application app(std::move(services));
    quitWhenTheLogFails(app);
    app.launch(makeDelegate());
    const int status = window->run(app);
    return app.log().failed() ? kOutputFailed : status;
}

}  // namespace zv
