#include "VirtualDisplay.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

extern char** environ;

namespace zvtest {
namespace {

constexpr const char* kXvfb = "/usr/bin/Xvfb";

// Starts Xvfb and waits until it says which display it took; 0 when it could not start.
pid_t startXvfb(std::string& display) {
    if (access(kXvfb, X_OK) != 0) return 0;
    int fds[2];
    if (pipe(fds) != 0) return 0;
    std::string fd = std::to_string(fds[1]);
    char* argv[] = {const_cast<char*>("Xvfb"),      const_cast<char*>("-displayfd"), fd.data(),
                    const_cast<char*>("-nolisten"), const_cast<char*>("tcp"),        nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, kXvfb, nullptr, nullptr, argv, environ) != 0) pid = 0;
    close(fds[1]);
    std::string number;
    char c;
    while (pid && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (pid && number.empty()) {  // it ended without taking a display
        waitpid(pid, nullptr, 0);
        return 0;
    }
    display = ":" + number;
    return pid;
}

}  // namespace

VirtualDisplay::VirtualDisplay(Kind wanted) {
    std::string display;
    if (wanted == Kind::Xvfb) server_ = startXvfb(display);
    if (server_) {
        kind_ = Kind::Xvfb;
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
