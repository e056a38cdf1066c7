#include "platform/hosts/WindowMain.h"

#include <SDL.h>

#include <fstream>
#include <iostream>
#include <system_error>

#include "platform/core/Printable.h"
#include "platform/graphics/ImageDecoder.h"
#include "platform/hosts/SdlClipboard.h"
#include "platform/hosts/WindowHost.h"
#include "platform/sound/SdlSoundOutput.h"

namespace zv {
namespace {

// An icon is small; a larger file is not read.
constexpr std::uintmax_t kIconFileLimit = 4 << 20;

// Exit status when the event log could not be written.
constexpr int kOutputFailed = 1;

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

int runInWindow(const WindowLaunch& launch) {
    const AppIdentity& identity = launch.identity;
    WindowSettings settings;
    if (launch.options.scaleGiven) settings.scale = launch.options.scale;
    settings.fullscreen = launch.options.fullscreen;
    WindowFailure failure;
    PlatformServices& services = launch.services;
    auto window = WindowHost::open(identity.displayName, services.screen, settings, failure);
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
    app.launch(launch.makeDelegate());
    const int status = window->run(app);
    return app.log().failed() ? kOutputFailed : status;
}

}  // namespace zv

extern "C" int zvRunInWindow(const zv::WindowLaunch* launch) { return zv::runInWindow(*launch); }
