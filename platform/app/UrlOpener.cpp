#include "platform/app/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>

extern char** environ;

namespace zv {

DesktopUrlOpener::~DesktopUrlOpener() { reap(); }

void DesktopUrlOpener::reap() {
    std::erase_if(children_, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

void DesktopUrlOpener::open(const std::string& url) {
    reap();
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) == 0) children_.push_back(pid);
}

}  // namespace zv
