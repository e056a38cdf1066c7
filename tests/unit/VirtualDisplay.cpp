/*
 * Starts a private X server when asked and able to, and points DISPLAY and SDL at it; otherwise
 * SDL gets its dummy driver. Each variable's old value is saved before it is changed, and the
 * destructor stops the server and then restores them.
 */
#include "VirtualDisplay.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace zvtest {
namespace {

constexpr const char* kXvfb = "/usr/bin/Xvfb";

// Starts Xvfb and waits until it says which display it took; 0 when it could not start.
pid_t startXvfb(std::string& display, const std::string& screen, int dpi) {
    if (access(kXvfb, X_OK) != 0) return 0;
    int fds[2];
    if (pipe(fds) != 0) return 0;
    // The child inherits the pipe's write end and reports its display number there.
    std::vector<std::string> args = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp"};
    if (!screen.empty()) args.insert(args.end(), {"-screen", "0", screen});
    if (dpi > 0) args.insert(args.end(), {"-dpi", std::to_string(dpi)});
    std::vector<char*> argv;
    // These pointers lead into the strings of args, which must not change before the spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, kXvfb, nullptr, nullptr, argv.data(), environ) != 0) pid = 0;
    // Our copy of the write end must go first, or the read below would wait for ever on a server
    // that died silently.
    close(fds[1]);
    std::string number;
    char c;
    while (pid && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (pid && number.empty()) {  // it ended without taking a display
        // Collects the ended child, so no zombie stays behind.
        waitpid(pid, nullptr, 0);
        return 0;
    }
    display = ":" + number;
    return pid;
}

}  // namespace

VirtualDisplay::VirtualDisplay(Kind wanted, const std::string& screen, int dpi) {
    std::string display;
    if (wanted == Kind::Xvfb) server_ = startXvfb(display, screen, dpi);
    if (server_) {
        kind_ = Kind::Xvfb;
        display_ = display;
        setEnv("DISPLAY", display);
        setEnv("SDL_VIDEODRIVER", "x11");
    } else {
        setEnv("SDL_VIDEODRIVER", "dummy");
    }
}

VirtualDisplay::~VirtualDisplay() {
    if (server_) {
        kill(server_, SIGTERM);
        waitpid(server_, nullptr, 0);
    }
    // Going backwards, the oldest value of a name set twice would be restored last. A variable
    // that was unset is removed again, not left empty.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        if (it->second)
            setenv(it->first.c_str(), it->second->c_str(), 1);
        else
            unsetenv(it->first.c_str());
    }
}

void VirtualDisplay::setEnv(const char* name, const std::string& value) {
    const char* old = std::getenv(name);
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    setenv(name, value.c_str(), 1);
}

}  // namespace zvtest
