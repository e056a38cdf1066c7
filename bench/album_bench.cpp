// The favourites album with 1,000 favourites of 100 KB pictures:
// - opening it (the store's read of every row, the view and its first frame), beside the sqlite3
//   command-line tool reading the same rows in the same run (the target: at most 1.5 times that);
// - its peak memory in a process of its own (the target: 1.3 times the pictures' bytes plus 40 MB);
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
#include <cmath>
#include <filesystem>
#include <random>
#include <sstream>

#include "AlbumViewController.h"
#include "platform/app/Application.h"
#include "platform/graphics/CairoHandles.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayout.h"

extern char** environ;

using namespace zv;
namespace fs = std::filesystem;

namespace {

constexpr int kFavourites = 1000;
constexpr size_t kPictureBytes = 100 * 1024;

// A documents folder holding the favourites file, made once per run (or kept from an earlier one).
const fs::path& documentsWithFavourites() {
    static const fs::path folder = [] {
        fs::path dir = fs::temp_directory_path() / "zv-bench-album";
        fs::path file = dir / "favourites.sqlite";
        std::error_code ec;
        if (fs::exists(file, ec) && fs::file_size(file, ec) > kFavourites * kPictureBytes) return dir;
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
        for (int i = 1; i <= kFavourites; ++i) {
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
        return dir;
    }();
    return folder;
}

std::unique_ptr<Application> makeApp(std::ostream& log, double scale) {
    PlatformServices services;
    services.logStream = &log;
    services.bundle = ZV_DEFAULT_BUNDLE;
    services.documents = documentsWithFavourites();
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

void BM_OpenAlbum(benchmark::State& state) {
    std::ostringstream log;
    auto app = makeApp(log, 2);
    openAlbum(*app)->view()->removeFromSuperview();  // the bundle's pictures are decoded once per run
    for (auto _ : state) {
        auto album = openAlbum(*app);
        benchmark::DoNotOptimize(album->dataArrayObject()->size());
        state.PauseTiming();
        album->view()->removeFromSuperview();
        album.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = kFavourites;
}

// The same rows read by the sqlite3 command-line tool, its output thrown away.
void BM_SqliteToolReadsTheSameRows(benchmark::State& state) {
    std::string file = (documentsWithFavourites() / "favourites.sqlite").string();
    std::string command = "exec sqlite3 -batch '" + file + "' 'select * from zv_ft_table' > /dev/null";
    for (auto _ : state) {
        pid_t pid = 0;
        const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
        if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
            state.SkipWithError("cannot start sqlite3");
            return;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("sqlite3 failed (is the sqlite3 package installed?)");
            return;
        }
    }
    state.counters["rows"] = kFavourites;
}

// Peak resident memory of a process that opens the album and draws it, from a fork made before
// anything else is loaded in it; the child's peak includes what it shares with this process, so
// the figure errs on the high side.
void BM_OpenAlbumPeakMemory(benchmark::State& state) {
    documentsWithFavourites();
    double peakMB = 0;
    for (auto _ : state) {
        pid_t pid = fork();
        if (pid == 0) {
            std::ostringstream log;
            auto app = makeApp(log, 2);
            auto album = openAlbum(*app);
            _exit(album->dataArrayObject()->size() == kFavourites ? 0 : 1);
        }
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the album did not open");
            return;
        }
        peakMB = usage.ru_maxrss / 1024.0;  // kilobytes on Linux
    }
    double picturesMB = kFavourites * kPictureBytes / (1024.0 * 1024.0);
    state.counters["peak_MB"] = peakMB;
    state.counters["pictures_MB"] = picturesMB;
    state.counters["limit_MB"] = 1.3 * picturesMB + 40;
}

// One frame of the list while it scrolls: a few points further each frame, rows coming into sight
// built as the album builds them.
void BM_AlbumScrollFrame(benchmark::State& state) {
    std::ostringstream log;
    auto app = makeApp(log, 2);
    auto album = openAlbum(*app);
    TableView& table = *album->favTable();
    double step = 7, y = 0;
    for (auto _ : state) {
        y += step;
        if (y > table.maximumContentOffset().y) y = 0;
        table.setContentOffset({0, y});
        benchmark::DoNotOptimize(app->present());
    }
    state.counters["visible_rows"] = static_cast<double>(table.indexPathsForVisibleRows().size());
}

// What that frame shows, painted with cairo and pango alone: the pattern background, the list's
// rows (picture, name, date) clipped to the list, the header picture and the back button, into the
// same ARGB framebuffer at scale 2, from pictures decoded the way the bundle decodes them.
void BM_AlbumScrollFrameBaseline(benchmark::State& state) {
    const double scale = 2;
    fs::path bundle = ZV_DEFAULT_BUNDLE;
    auto background = Image::fromFile(bundle / "background_fav@2x.png", 2);
    auto row = Image::fromFile(bundle / "fav_table_img@2x.png", 2);
    auto header = Image::fromFile(bundle / "background_fav_cut@2x.png", 2);
    auto button = Image::fromFile(bundle / "cancel_btn1@2x.png", 2);
    CairoSurface target = CairoSurface::image(CAIRO_FORMAT_ARGB32, 640, 960);

    // Laid-out text, as each label keeps its own: two per row in sight.
    constexpr int kRows = 9;
    std::vector<std::unique_ptr<TextLayout>> names, dates;
    for (int i = 0; i < kRows; ++i) {
        names.push_back(std::make_unique<TextLayout>());
        names.back()->setSingleLineEllipsized(true);
        names.back()->setFont(Font::named("Verdana", 19));
        names.back()->setWidth(210);
        names.back()->setText("Favourite " + std::to_string(100 + i));
        dates.push_back(std::make_unique<TextLayout>());
        dates.back()->setSingleLineEllipsized(true);
        dates.back()->setFont(Font::named("Verdana", 12));
        dates.back()->setWidth(200);
        dates.back()->setText("07/04/2010 03:05PM");
    }
    // The list's own scrolling: 1,000 rows of 60 points after a 10-point gap, 7 points a frame.
    const double listTop = 40, listHeight = 444, content = 10 + kFavourites * 60 + 10;
    double offset = 0;
    for (auto _ : state) {
        offset += 7;
        if (offset > content - listHeight) offset = 0;
        CairoContext cr = makeContext(target);
        cairo_t* c = cr.get();
        cairo_set_source_rgb(c, 0, 0, 0);
        cairo_paint(c);
        cairo_scale(c, scale, scale);
        CairoPattern tiles(background->createPattern());
        cairo_set_source(c, tiles.get());
        cairo_paint(c);

        cairo_save(c);
        cairo_rectangle(c, -2, listTop, 320, listHeight);
        cairo_clip(c);
        // The rows that reach into the list's window, as the table picks them.
        int first = std::max(0, static_cast<int>((offset - 10) / 60));
        for (int k = first, i = 0; i < kRows; ++k, ++i) {
            double top = listTop + 10 + k * 60.0 - offset;
            if (top >= listTop + listHeight) break;
            row->draw(c, {8, top + 4, 305, 60});
            cairo_set_source_rgb(c, 1, 1, 0);
            names[i]->draw(c, 8 + 8, top + 3 + (30 - names[i]->height()) / 2);
            cairo_set_source_rgb(c, 1, 1, 1);
            dates[i]->draw(c, 8 + 8, top + 28 + (30 - dates[i]->height()) / 2);
        }
        // The scroll indicator.
        double bar = std::max(36.0, listHeight * listHeight / content);
        double barTop = listTop + (listHeight - bar) * offset / (content - listHeight);
        cairo_set_source_rgba(c, 0, 0, 0, 0.5);
        cairo_rectangle(c, 318 - 2 - 7, barTop, 3, bar);
        cairo_fill(c);
        cairo_restore(c);
        header->draw(c, {0, 0, 320, 52});
        button->draw(c, {10, 0, 92, 52});
        cr.reset();
        cairo_surface_flush(target.get());
    }
}

}  // namespace

// First, while this process is still small.
BENCHMARK(BM_OpenAlbumPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
// Wall-clock time: the tool's work is done in a process of its own.
BENCHMARK(BM_OpenAlbum)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqliteToolReadsTheSameRows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AlbumScrollFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AlbumScrollFrameBaseline)->Unit(benchmark::kMicrosecond);
