#include "platform/app/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace zv {

DesktopUrlOpener::DesktopUrlOpener(std::string program) : program_(std::move(program)) {}

void DesktopUrlOpener::open(const std::string& url) {
    std::string program = program_;
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return;
    // Detached: an opener that outlives the app is the system's to collect then.
    std::thread([pid] {
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

}  // namespace zv
