// The favourites album with 10,000 favourites of 100 KB pictures (a 1 GB file):
// - opening it (the store's read of the list, the view and its first frame) and the sqlite3
//   command-line tool listing the same names and dates, taking turns in one loop (the target: the
//   album at most 1.5 times the tool);
// - its peak memory beside an empty album's, each in a process of its own (the target: at most 80 MB
//   above the empty album);
// - one scrolling frame of the list at scale 2, beside a bare cairo paint of what that frame shows:
//   the same pictures, fills and text at their own sizes, in the same pixel formats (at most 1.5x).
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "AlbumViewController.h"
#include "FrameBaseline.h"
#include "Turns.h"
#include "platform/app/Application.h"
#include "platform/graphics/CairoHandles.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayout.h"

extern char** environ;

using namespace zv;
namespace fs = std::filesystem;

namespace {

constexpr int kFavourites = 10000;
constexpr size_t kPictureBytes = 100 * 1024;

// A documents folder holding a favourites file of `count` rows, made once (or kept from an earlier run).
fs::path documentsWith(int count) {
    fs::path dir = fs::temp_directory_path() / ("zv-bench-album-" + std::to_string(count));
    fs::path file = dir / "favourites.sqlite";
    std::error_code ec;
    if (fs::exists(file, ec) && fs::file_size(file, ec) >= count * kPictureBytes && fs::exists(dir / "complete"))
        return dir;
    fs::create_directories(dir, ec);
    fs::remove(file, ec);
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db,
                 "create table zv_ft_table (id integer primary key, NameEntry text, Description text, "
                 "Lat_text text, Long_text text, Dates text, ZIMAGE blob); begin",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "insert into zv_ft_table(NameEntry,Description,Lat_text,Long_text,Dates,ZIMAGE) "
                       "values(?,?,'12.3456','-45.6789','07/04/2010 03:05PM',?)",
                       -1, &insert, nullptr);
    // JPEG data does not compress: random bytes behind a JPEG signature stand in for it.
    std::mt19937 random(7);
    std::vector<std::uint8_t> picture(kPictureBytes);
    for (int i = 1; i <= count; ++i) {
        for (auto& b : picture) b = static_cast<std::uint8_t>(random());
        picture[0] = 0xFF, picture[1] = 0xD8, picture[2] = 0xFF;
        std::string name = "Favourite " + std::to_string(i);
        sqlite3_bind_text(insert, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, "A view of the castle from the harbour wall.", -1, SQLITE_STATIC);
        sqlite3_bind_blob(insert, 3, picture.data(), static_cast<int>(picture.size()), SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::ofstream(dir / "complete") << "";
    return dir;
}

const fs::path& documentsWithFavourites() {
    static const fs::path folder = documentsWith(kFavourites);
    return folder;
}

std::unique_ptr<Application> makeApp(std::ostream& log, double scale, const fs::path& documents) {
    PlatformServices services;
    services.logStream = &log;
    services.bundle = ZV_DEFAULT_BUNDLE;
    services.documents = documents;
    services.scale = scale;
    auto app = std::make_unique<Application>(std::move(services));
    app->window().makeKeyAndVisible();
    return app;
}

// The album as the navigation stack shows it: its view read, built, and drawn once.
std::shared_ptr<AlbumViewController> openAlbum(Application& app) {
    auto album = ViewController::create<AlbumViewController>(app);
    app.window().addSubview(album->view());
    app.present();
    return album;
}

// Runs the sqlite3 tool on `file` with `sql`, its output thrown away; false when it failed.
bool runSqliteTool(const std::string& file, const std::string& sql) {
    std::string command = "exec sqlite3 -batch '" + file + "' '" + sql + "' > /dev/null";
    pid_t pid = 0;
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The album opening (timed) and the sqlite3 tool listing the same names and dates, taking turns;
// wall-clock time, as the tool works in a process of its own.
void BM_OpenAlbumBesideSqliteTool(benchmark::State& state) {
    std::ostringstream log;
    auto app = makeApp(log, 2, documentsWithFavourites());
    openAlbum(*app)->view()->removeFromSuperview();  // the bundle's pictures are decoded once per run
    const std::string file = (documentsWithFavourites() / "favourites.sqlite").string();
    double albumMs = 0, toolMs = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        auto album = openAlbum(*app);
        benchmark::DoNotOptimize(album->dataArrayObject()->size());
        double album_ = millisecondsSince(start);
        album->view()->removeFromSuperview();
        album.reset();

        start = std::chrono::steady_clock::now();
        if (!runSqliteTool(file, "select NameEntry, Dates from zv_ft_table")) {
            state.SkipWithError("sqlite3 failed (is the sqlite3 package installed?)");
            return;
        }
        double tool = millisecondsSince(start);
        state.SetIterationTime(album_ / 1000);
        albumMs += album_;
        toolMs += tool;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["album_ms"] = albumMs / n;
    state.counters["sqlite3_ms"] = toolMs / n;
    state.counters["ratio"] = albumMs / toolMs;
    state.counters["rows"] = kFavourites;
}

// Peak resident memory of a process that opens the album on these documents and draws it, forked
// before anything else is loaded in this one; what it shares with this process counts in both
// figures alike.
double albumPeakMB(const fs::path& documents, int rows) {
    pid_t pid = fork();
    if (pid == 0) {
        std::ostringstream log;
        auto app = makeApp(log, 2, documents);
        auto album = openAlbum(*app);
        _exit(album->dataArrayObject()->size() == static_cast<size_t>(rows) ? 0 : 1);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return usage.ru_maxrss / 1024.0;  // kilobytes on Linux
}

void BM_OpenAlbumPeakMemory(benchmark::State& state) {
    const fs::path empty = documentsWith(0), full = documentsWithFavourites();
    double emptyMB = 0, fullMB = 0;
    for (auto _ : state) {
        emptyMB = albumPeakMB(empty, 0);
        fullMB = albumPeakMB(full, kFavourites);
        if (emptyMB < 0 || fullMB < 0) {
            state.SkipWithError("the album did not open");
            return;
        }
    }
    state.counters["empty_album_MB"] = emptyMB;
    state.counters["peak_MB"] = fullMB;
    state.counters["above_empty_MB"] = fullMB - emptyMB;
    state.counters["limit_above_empty_MB"] = 80;
    state.counters["pictures_MB"] = kFavourites * kPictureBytes / (1024.0 * 1024.0);
}

// One frame of the list while it scrolls: a few points further each frame, rows coming into sight
// built as the album builds them, in the frame; beside plain cairo painting exactly the pixels of the
// frame before it (FrameBaseline, planned outside the timing), the two taking turns.
void BM_AlbumScrollFrame(benchmark::State& state) {
    std::ostringstream log;
    auto app = makeApp(log, 2, documentsWithFavourites());
    auto album = openAlbum(*app);
    TableView& table = *album->favTable();
    app->present();
    Compositor& compositor = app->compositor();
    CairoSurface target = CairoSurface::image(CAIRO_FORMAT_ARGB32, compositor.pixelWidth(), compositor.pixelHeight());
    std::unique_ptr<zvbench::FrameBaseline> baseline;
    double step = 7, y = 0;
    auto prepare = [&] { baseline = std::make_unique<zvbench::FrameBaseline>(*app); };
    auto frame = [&] {
        y += step;
        if (y > table.maximumContentOffset().y) y = 0;
        table.setContentOffset({0, y});
        benchmark::DoNotOptimize(app->present());
    };
    // A frame draws only where it changed (what the compositor tells the window): the baseline
    // paints there, as the last frame drew.
    zvbench::DamagedPaint damaged(compositor);
    auto paint = [&] { damaged(*baseline, target); };
    zvbench::inTurns(state, frame, paint, prepare);
    prepare();
    paint();
    state.counters["visible_rows"] = static_cast<double>(table.indexPathsForVisibleRows().size());
    state.counters["pixels_differ"] =
        static_cast<double>(zvbench::differingPixels(compositor.framebuffer(), target.get()));
}

}  // namespace

// First, while this process is still small.
BENCHMARK(BM_OpenAlbumPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OpenAlbumBesideSqliteTool)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_AlbumScrollFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);
