// Visitors' own photographs. (1) The save form's keystroke frame with a 3264 x 2448 photograph, beside
// the bare paint of what it shows (FrameBaseline: the preview at its screen size, the form's frame,
// fields and buttons), frame and baseline taking turns. (2) The whole app, in a process of its own,
// picking a 48-megapixel photograph (8000 x 6000, stored turned, EXIF orientation 6) and saving it as
// a favourite: its peak resident memory (the kernel's ru_maxrss), beside the same run that opens the
// library and picks nothing. (3) The photo library of 10,000 photographs opened and scrolled a long
// way, beside an empty folder: peak memory again. Targets: the keystroke frame at most 2 ms at scale
// 2; the 48-megapixel save at most 300 MiB; the large library at most 100 MB above the empty one.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "BenchApp.h"
#include "CameraViewController.h"
#include "FrameBaseline.h"
#include "Turns.h"
#include "PhotoFixtures.h"
#include "platform/graphics/Image.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/media/TestCamera.h"
#include "platform/nav/NavigationController.h"
#include "platform/ui/TextField.h"

extern char** environ;

using namespace zv;
using zvbench::BenchApp;
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

struct Folder {
    fs::path path;
    explicit Folder(const std::string& name)
        : path(fs::temp_directory_path() / ("zv-bench-" + name + "-" + std::to_string(::getpid()))) {
        fs::create_directories(path);
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// How many of the framebuffer's pixels a frame's damage covers (its rectangles may overlap).
double damagedPixels(const FrameDamage& damage, const Compositor& compositor) {
    if (damage.whole) return double(compositor.pixelWidth()) * compositor.pixelHeight();
    double area = 0;
    for (const auto& r : damage.rects) area += double(r.width) * r.height;
    return area;
}

// The save form with a 3264 x 2448 photograph, its name field in edit.
bool openSaveForm(BenchApp& screen) {
    screen.tap(BenchApp::kAgree);
    screen.wait(2);
    screen.tap({80, 377});  // the camera button: the library configuration, no camera
    screen.wait(2);
    auto* capture = dynamic_cast<CameraViewController*>(
        screen.delegate->navigationController()->viewControllers().back().get());
    if (!capture) return false;
    CairoSurface still = CairoSurface::image(CAIRO_FORMAT_RGB24, 3264, 2448);
    {
        CairoContext cr = makeContext(still);
        TestCamera::drawScene(cr.get(), {3264, 2448}, 12.5);
    }
    capture->imagePickerDidFinishPickingImage(*capture->picker(), std::make_shared<Image>(std::move(still), 1), {});
    screen.app->commit();
    screen.wait(1);
    screen.tap({60, 103});  // the name field
    screen.wait(0.1);
    screen.settle();
    screen.app->present();

    return true;
}

void BM_SaveFormKeystrokeFrame(benchmark::State& state) {
    BenchApp screen(static_cast<double>(state.range(0)));
    if (!openSaveForm(screen)) {
        state.SkipWithError("no capture screen");
        return;
    }
    Compositor& compositor = screen.app->compositor();
    CairoSurface target = CairoSurface::image(CAIRO_FORMAT_ARGB32, compositor.pixelWidth(), compositor.pixelHeight());
    // A keystroke, then taken back, so that the text stays as long: each is a keystroke frame.
    bool typed = false;
    auto keystroke = [&] {
        auto t0 = Clock::now();
        if (typed)
            screen.app->pressKey(Key::Backspace);
        else
            screen.app->typeText("a");
        typed = !typed;
        benchmark::DoNotOptimize(screen.app->present());
        return since(t0);
    };
    keystroke();
    zvbench::FrameBaseline baseline(*screen.app);
    // A keystroke frame draws only where the field changed: the baseline paints that.
    compositor.takeDamage();
    keystroke();
    FrameDamage damage = compositor.takeDamage();
    auto bare = [&] {
        auto t0 = Clock::now();
        {
            CairoContext cr = makeContext(target);
            baseline.paint(cr.get(), damage);
        }
        cairo_surface_flush(target.get());
        return since(t0);
    };
    zvbench::inTimedTurns(state, keystroke, bare);
    state.counters["damaged_px"] = damagedPixels(damage, compositor);

    // Sitting idle for ten seconds of the clock: only the caret's blinks draw.
    int idleFrames = 0;
    timespec c0{}, c1{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c0);
    screen.app->advanceTo(screen.app->clock().now() + 10, [&] { ++idleFrames; });
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c1);
    state.counters["idle_frames_per_s"] = idleFrames / 10.0;
    state.counters["idle_cpu_us_per_s"] = ((c1.tv_sec - c0.tv_sec) * 1e6 + (c1.tv_nsec - c0.tv_nsec) / 1e3) / 10;
}

// A blink of the name field's caret, on the clock as the run loop shows it (its timer and its frame),
// beside the baseline painting what that frame paints: the field, where it changed.
void BM_SaveFormCaretBlinkFrame(benchmark::State& state) {
    BenchApp screen(static_cast<double>(state.range(0)));
    if (!openSaveForm(screen)) {
        state.SkipWithError("no capture screen");
        return;
    }
    Compositor& compositor = screen.app->compositor();
    CairoSurface target = CairoSurface::image(CAIRO_FORMAT_ARGB32, compositor.pixelWidth(), compositor.pixelHeight());
    unsigned drawn = compositor.framesDrawn();
    auto blink = [&] {
        auto t0 = Clock::now();
        screen.wait(TextField::kBlinkInterval);
        return since(t0);
    };
    blink();
    compositor.takeDamage();
    blink();
    FrameDamage damage = compositor.takeDamage();
    zvbench::FrameBaseline baseline(*screen.app);
    auto bare = [&] {
        auto t0 = Clock::now();
        {
            CairoContext cr = makeContext(target);
            baseline.paint(cr.get(), damage);
        }
        cairo_surface_flush(target.get());
        return since(t0);
    };
    drawn = compositor.framesDrawn();
    zvbench::inTimedTurns(state, blink, bare);
    state.counters["damaged_px"] = damagedPixels(damage, compositor);
    state.counters["frames_per_blink"] = double(compositor.framesDrawn() - drawn) / state.iterations();
}

// The app run headless on `script` with `photos` as its library; its peak resident memory in MiB, or
// a negative number when it failed.
double peakOfRun(const fs::path& photos, const std::string& script, std::string& log) {
    Folder work("run");
    fs::path scriptFile = work.path / "run.zvs", out = work.path / "log.txt";
    std::ofstream(scriptFile) << script;
    std::string photosArg = photos.string(), docs = (work.path / "docs").string(), scriptArg = scriptFile.string();
    std::string shots = (work.path / "shots").string();
    const char* argv[] = {ZV_APP_BINARY, "--headless", "--camera", "none", "--photos", photosArg.c_str(),
                          "--documents", docs.c_str(), "--script", scriptArg.c_str(), "--shots", shots.c_str(),
                          nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    int started = posix_spawn(&pid, ZV_APP_BINARY, &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return -1;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    std::ifstream in(out);
    log.assign(std::istreambuf_iterator<char>(in), {});
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return usage.ru_maxrss / 1024.0;
}

constexpr const char* kOpenLibrary =
    "tap 150 328\nwait 1.5\ntap 80 377\nwait 1\ntap 259 16\nwait 1\n";

void BM_Pick48MegapixelsAndSave(benchmark::State& state) {
    Folder photos("photos48");
    Folder empty("photos-empty");
    zvtest::writeJpegPhoto(photos.path / "big.jpg", {8000, 6000, 6, 92, true});
    std::string pickAndSave = std::string(kOpenLibrary) +
                              "pick big.jpg\nwait 1\ntap 60 103\ntype Big\ntap 278 23\nwait 1\n";
    double peak = 0, bare = 0;
    std::string log;
    for (auto _ : state) {
        bare = peakOfRun(empty.path, kOpenLibrary, log);
        peak = peakOfRun(photos.path, pickAndSave, log);
    }
    if (peak < 0 || bare < 0 || log.find("picker picture big.jpg 3000x2250") == std::string::npos) {
        state.SkipWithError("the app failed");
        return;
    }
    state.counters["peak_MiB"] = peak;
    state.counters["no_pick_MiB"] = bare;
    std::error_code ec;
    state.counters["file_MB"] = static_cast<double>(fs::file_size(photos.path / "big.jpg", ec)) / 1e6;
}

// Ten thousand 8-megapixel photographs, stored turned: one file and its hard links.
const Folder& tenThousand() {
    static const Folder photos = [] {
        Folder f("photos10000");
        zvtest::writeJpegPhoto(f.path / "original.jpg", {3264, 2448, 6, 90, true});
        for (int i = 0; i < 9999; ++i)
            fs::create_hard_link(f.path / "original.jpg", f.path / ("p" + std::to_string(i) + ".jpg"));
        return f;
    }();
    return photos;
}

// Opening the library: the folder read, names and dates, on the main thread.
void BM_OpenLibraryOf10000Photographs(benchmark::State& state) {
    const Folder& photos = tenThousand();
    RunLoop loop;
    size_t count = 0;
    for (auto _ : state) {
        PhotoLibrary library(photos.path, loop, 150);
        count = library.photos().size();
    }
    state.counters["photos"] = static_cast<double>(count);
}

void BM_LibraryOf10000Photographs(benchmark::State& state) {
    const Folder& photos = tenThousand();
    Folder empty("photos-empty");
    // Fifty quick flicks down: some 200 rows, 800 photographs, go by.
    std::string scroll = kOpenLibrary;
    for (int i = 0; i < 50; ++i) scroll += "drag 160 400 160 60 0.1\n";
    scroll += "wait 2\ndump\n";
    double peak = 0, bare = 0;
    std::string log;
    for (auto _ : state) {
        bare = peakOfRun(empty.path, scroll, log);
        peak = peakOfRun(photos.path, scroll, log);
    }
    std::string scrolled = log;
    if (peak < 0 || bare < 0 || scrolled.find("photos=10000") == std::string::npos) {
        state.SkipWithError("the app failed");
        return;
    }
    auto at = scrolled.find("offset=", scrolled.find("photos=10000"));
    state.counters["scrolled_to_row"] = std::stod(scrolled.substr(at + 7)) / 79;
    state.counters["peak_MiB"] = peak;
    state.counters["empty_folder_MiB"] = bare;
    state.counters["above_empty_MiB"] = peak - bare;
}

}  // namespace

BENCHMARK(BM_SaveFormKeystrokeFrame)->ArgName("scale")->Arg(2)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveFormCaretBlinkFrame)->ArgName("scale")->Arg(2)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Pick48MegapixelsAndSave)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenLibraryOf10000Photographs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryOf10000Photographs)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
