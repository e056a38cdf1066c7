#include "platform/app/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <csignal>

extern char** environ;

namespace zv {

void DesktopUrlOpener::open(const std::string& url) {
    // Reap the child by itself so no zombie stays behind.
    std::signal(SIGCHLD, SIG_IGN);
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
}

}  // namespace zv
