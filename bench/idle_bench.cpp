// An idle app draws nothing and uses no CPU: ten real seconds of the main menu in the window host.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "ZarvelloAppDelegate.h"
#include "platform/app/Application.h"
#include "platform/hosts/WindowHost.h"

using namespace zv;

extern char** environ;

namespace {

// SDL's dummy video driver polls, so the measurement wants a real X server: Xvfb when there is no display.
struct VirtualDisplay {
    pid_t pid = 0;
    VirtualDisplay() {
        if (std::getenv("DISPLAY") || access("/usr/bin/Xvfb", X_OK) != 0) return;
        std::string display = ":" + std::to_string(90 + getpid() % 100);
        char* argv[] = {const_cast<char*>("Xvfb"), display.data(), const_cast<char*>("-nolisten"),
                        const_cast<char*>("tcp"), nullptr};
        if (posix_spawn(&pid, "/usr/bin/Xvfb", nullptr, nullptr, argv, environ) != 0) {
            pid = 0;
            return;
        }
        setenv("DISPLAY", display.c_str(), 1);
        usleep(500000);  // let the server come up
    }
    ~VirtualDisplay() {
        if (!pid) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        unsetenv("DISPLAY");
    }
};

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_IdleMainMenuInWindow(benchmark::State& state) {
    VirtualDisplay display;
    // Without any X server SDL draws into memory (and polls, which shows as CPU time).
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    auto host = WindowHost::open("idle", {320, 480}, 1.0, error);
    if (!host) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::ostringstream log;
    PlatformServices services;
    services.clock = std::make_unique<RealClock>();
    services.logStream = &log;
    services.bundle = ZV_DEFAULT_BUNDLE;
    services.documents = std::filesystem::temp_directory_path() / "zv-bench-docs";
    services.scale = host->scale();
    Application app(std::move(services));
    app.launch(std::make_shared<ZarvelloAppDelegate>());
    app.touchDown(0, {150, 328});
    app.touchUp(0, {150, 328});  // agree: the curl runs for a second
    host->setRunLimit(1.5);
    host->run(app);

    for (auto _ : state) {
        unsigned framesBefore = host->framesShown();
        double cpuBefore = cpuSeconds();
        host->setRunLimit(10);
        host->run(app);
        state.counters["frames_drawn"] = host->framesShown() - framesBefore;
        state.counters["cpu_seconds"] = cpuSeconds() - cpuBefore;
    }
}

}  // namespace

BENCHMARK(BM_IdleMainMenuInWindow)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
