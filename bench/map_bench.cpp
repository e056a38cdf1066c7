// A frame of the site map while a finger pans it over tiles already decoded, at scale 2, beside
// plain cairo painting exactly its pixels: the panel's pattern, the tiles in sight at their sizes,
// the pin, the attribution, the two map buttons, the frame image and the back button, each only
// where it shows. Target: the frame costs at most 1.0 times its baseline, and decodes no tile.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <sstream>

#include "FrameBaseline.h"
#include "MainViewController.h"
#include "Turns.h"
#include "ZarvelloAppDelegate.h"
#include "platform/app/Application.h"
#include "platform/graphics/Image.h"
#include "platform/map/MapArt.h"
#include "platform/map/TileLayer.h"
#include "platform/map/TileLibrary.h"

using namespace zv;

namespace {

constexpr double kScale = 2;
constexpr Point kFinger{160, 300};

// The app on the demo bundle at scale 2 with these tiles, its loop waiting for the worker so that
// the opening view's tiles are all there before anything is measured.
std::unique_ptr<Application> launchApp(std::ostringstream& log, const std::filesystem::path& tiles) {
    PlatformServices services;
    services.logStream = &log;
    services.bundle = ZV_DEFAULT_BUNDLE;
    services.documents = std::filesystem::temp_directory_path() / "zv-bench-docs";
    services.tiles = tiles;
    services.scale = kScale;
    auto app = std::make_unique<Application>(std::move(services));
    app->runLoop().setWaitsForWork(true);
    app->launch(std::make_shared<ZarvelloAppDelegate>());
    return app;
}

struct SiteMap {
    std::ostringstream log;
    std::unique_ptr<Application> app;
    std::shared_ptr<MapView> map;

    SiteMap() {
        app = launchApp(log, ZV_DEFAULT_TILES);
        tap({150, 328});  // agree
        tap({240, 377});  // Location
        map = findMap(app->window());
        // A finger down and dragging; both places the frames alternate between are loaded first.
        app->touchDown(0, kFinger);
        for (double dx : {0.0, 12.0, 4.0, 0.0, 4.0}) {
            app->touchMove(0, {kFinger.x + dx, kFinger.y});
            settle();
        }
    }
    void tap(Point p) {
        app->touchDown(0, p);
        app->touchUp(0, p);
        settle();
    }
    void settle() {
        for (int i = 0; i < 8; ++i) {
            app->compositor().setNeedsDisplay();
            app->advanceTo(app->clock().now() + 0.5);
        }
    }
    static std::shared_ptr<MapView> findMap(View& v) {
        if (auto m = std::dynamic_pointer_cast<MapView>(v.shared_from_this())) return m;
        for (auto& child : v.subviews())
            if (auto m = findMap(*child)) return m;
        return nullptr;
    }
    unsigned decoded() { return app->mapTiles()->set(MapType::Standard)->decodedCount(); }
};

SiteMap& siteMap() {
    static SiteMap s;
    return s;
}

// Each frame beside plain cairo painting exactly its pixels (FrameBaseline, planned anew after each
// move outside the timing: the panel's pattern, the map buttons, the frame image and the back button,
// each only where it shows), the map's part painted from the tiles in sight, the pin and the
// attribution; the two taking turns at the same offset.
void BM_MapPanFrame(benchmark::State& state) {
    SiteMap& s = siteMap();
    unsigned before = s.decoded();
    MapPicture pin = pinPicture(kScale);
    auto set = s.app->mapTiles()->set(MapType::Standard);
    MapPicture attribution = attributionPicture(set->info().attribution, kScale);
    MapView* map = s.map.get();

    Compositor& compositor = s.app->compositor();
    CairoSurface target = CairoSurface::image(CAIRO_FORMAT_ARGB32, compositor.pixelWidth(), compositor.pixelHeight());
    int k = 0, tiles = 0;
    // The map's part, in its own coordinates: the tiles where its camera has them.
    auto mapPaint = [&](cairo_t* c) {
        Rect b = map->bounds();
        MapCamera camera{worldPoint(map->centerCoordinate()), map->zoomLevel(), b.size()};
        cairo_save(c);
        cairo_rectangle(c, b.x, b.y, b.width, b.height);
        cairo_clip(c);
        cairo_translate(c, b.x, b.y);
        cairo_matrix_t m;
        cairo_get_matrix(c, &m);  // axis-aligned: tile edges on whole device pixels, as tiles meet
        auto snapX = [&](double v) { return (std::round(v * m.xx + m.x0) - m.x0) / m.xx; };
        auto snapY = [&](double v) { return (std::round(v * m.yy + m.y0) - m.y0) / m.yy; };
        const TileSetInfo& info = set->info();
        int level = tileLevel(camera.zoom, kScale, info.minZoom, info.maxZoom);
        int n = 1 << level;
        double tile = camera.worldSize() / n;
        Point topLeft = camera.worldAt({0, 0}), bottomRight = camera.worldAt({b.width, b.height});
        int x0 = int(std::floor(topLeft.x * n)), x1 = int(std::floor(bottomRight.x * n));
        int y0 = std::max(0, int(std::floor(topLeft.y * n))), y1 = std::min(n - 1, int(std::floor(bottomRight.y * n)));
        tiles = 0;
        for (int ty = y0; ty <= y1; ++ty) {
            for (int tx = x0; tx <= x1; ++tx) {
                const CairoSurface* t = set->tile({level, ((tx % n) + n) % n, ty});
                if (!t) continue;
                ++tiles;
                Point o = camera.viewPointOf({double(tx) / n, double(ty) / n});
                double left = snapX(o.x), top = snapY(o.y), right = snapX(o.x + tile), bottom = snapY(o.y + tile);
                double w = cairo_image_surface_get_width(t->get()), h = cairo_image_surface_get_height(t->get());
                CairoPattern p(cairo_pattern_create_for_surface(t->get()));
                cairo_matrix_t toTile;
                cairo_matrix_init_scale(&toTile, w / (right - left), h / (bottom - top));
                cairo_matrix_translate(&toTile, -left, -top);
                cairo_pattern_set_matrix(p.get(), &toTile);
                cairo_pattern_set_filter(p.get(), CAIRO_FILTER_GOOD);
                cairo_pattern_set_extend(p.get(), CAIRO_EXTEND_PAD);
                cairo_set_source(c, p.get());
                cairo_rectangle(c, left, top, right - left, bottom - top);
                cairo_fill(c);
            }
        }
        paintPicture(c, pin, map->pointForCoordinate(map->annotations().at(0)->coordinate()));
        paintPicture(c, attribution, {6, b.height - 13 - attribution.size.height});
        cairo_restore(c);
    };
    std::unique_ptr<zvbench::FrameBaseline> baseline;
    // Four points this way, then back: the same two frames, each a real move of the map.
    auto prepare = [&] {
        s.app->touchMove(0, {kFinger.x + ((k++ & 1) ? 4 : 0), kFinger.y});
        baseline = std::make_unique<zvbench::FrameBaseline>(*s.app, zvbench::FrameBaseline::ContentPaints{{map, mapPaint}});
    };
    auto frame = [&] { benchmark::DoNotOptimize(s.app->present()); };
    // A frame draws only where it changed (what the compositor tells the window): the baseline
    // paints there, as the last frame drew.
    zvbench::DamagedPaint damaged(compositor);
    auto paint = [&] { damaged(*baseline, target); };
    prepare();
    {  // the whole look once, outside the timing: the turns then paint only where frames change
        CairoContext cr = makeContext(target);
        baseline->paint(cr.get());
    }
    zvbench::inTurns(state, frame, paint, prepare);
    state.counters["tiles"] = tiles;
    state.counters["decoded"] = s.decoded() - before;
    state.counters["pixels_differ"] =
        static_cast<double>(zvbench::differingPixels(compositor.framebuffer(), target.get()));
    if (s.decoded() != before) state.SkipWithError("a tile was decoded while panning");
}

}  // namespace

BENCHMARK(BM_MapPanFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

// ---- A one-second drag over tiles not yet decoded: the largest tiles the map takes (1024 px) against
// standard ones (256 px), the same pictures at both sizes (the demo's tiles, enlarged for the 1024 set),
// at scale 2. Each iteration is a new app: the site map opens with its own tiles decoded, then a finger
// drags it diagonally across for 60 frames, each frame paced at 60 Hz on the wall clock, so the tile
// worker decodes beside the frames as it does under a window host. The time is the main thread's per
// frame (the move, the commit and the frame); counters: the slowest frame, the tiles decoded on the
// way, tile places in sight drawn from a coarser tile or the grid because their own had not come yet
// (summed over the frames) and frames past 16.7 ms, each per drag. Target: no frame past 16.7 ms and
// no tile late. PNG tiles, and JPEG ones (quality 0.8).
// With waits=1 the loop waits for the worker as the headless host does (each frame's tiles decoded
// within that frame, pacing off): the time per frame then includes decoding what the frame shows
// first.
#include <sqlite3.h>

#include <chrono>
#include <thread>

#include "MapFixtures.h"
#include "platform/graphics/ImageDecoder.h"
#include "platform/graphics/ImageEncoder.h"
#include "platform/map/TileSet.h"

namespace {

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// The demo's standard tiles, each drawn at `size` pixels (smoothly enlarged) and written as PNG, or as
// JPEG at quality 0.8 (as the site tool writes aerial maps).
std::filesystem::path dragTiles(int size, bool jpeg) {
    static std::map<std::pair<int, bool>, std::filesystem::path> made;
    if (auto found = made.find({size, jpeg}); found != made.end()) return found->second;
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("zv-bench-drag-tiles-" + std::to_string(size) + (jpeg ? "-jpeg" : "-png"));
    std::filesystem::create_directories(folder);
    zvtest::TileSetFixture fixture;
    sqlite3* db = nullptr;
    std::string demo = std::string(ZV_DEFAULT_TILES) + "/standard.mbtiles";
    if (sqlite3_open_v2(demo.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) throw std::runtime_error(demo);
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, "SELECT name, value FROM metadata", -1, &q, nullptr);
    while (sqlite3_step(q) == SQLITE_ROW)
        fixture.metadata[reinterpret_cast<const char*>(sqlite3_column_text(q, 0))] =
            reinterpret_cast<const char*>(sqlite3_column_text(q, 1));
    sqlite3_finalize(q);
    sqlite3_prepare_v2(db, "SELECT zoom_level, tile_column, tile_row, tile_data FROM tiles", -1, &q, nullptr);
    while (sqlite3_step(q) == SQLITE_ROW) {
        int z = sqlite3_column_int(q, 0);
        TileKey key{z, sqlite3_column_int(q, 1), (1 << z) - 1 - sqlite3_column_int(q, 2)};
        auto* blob = static_cast<const std::uint8_t*>(sqlite3_column_blob(q, 3));
        CairoSurface tile = decodePng({blob, static_cast<std::size_t>(sqlite3_column_bytes(q, 3))});
        if (!tile) continue;
        CairoSurface big = CairoSurface::image(CAIRO_FORMAT_RGB24, size, size);
        CairoContext cr = makeContext(big);
        double s = double(size) / cairo_image_surface_get_width(tile.get());
        cairo_scale(cr.get(), s, s);
        cairo_set_source_surface(cr.get(), tile.get(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_GOOD);
        cairo_pattern_set_extend(cairo_get_source(cr.get()), CAIRO_EXTEND_PAD);
        cairo_paint(cr.get());
        cairo_surface_flush(big.get());
        if (jpeg)
            fixture.tiles[key] = encodeJpeg(big.get(), 0.8);
        else
            cairo_surface_write_to_png_stream(big.get(), appendBytes, &fixture.tiles[key]);
    }
    if (jpeg) fixture.metadata["format"] = "jpg";
    sqlite3_finalize(q);
    sqlite3_close(db);
    fixture.write(folder / "standard.mbtiles");
    made[{size, jpeg}] = folder;
    return folder;
}

struct DragMap {
    std::ostringstream log;
    std::unique_ptr<Application> app;
    std::shared_ptr<MapView> map;

    explicit DragMap(const std::filesystem::path& tiles) {
        app = launchApp(log, tiles);
        tap({150, 328});  // agree
        tap({240, 377});  // Location
        map = SiteMap::findMap(app->window());
    }
    void tap(Point p) {
        app->touchDown(0, p);
        app->touchUp(0, p);
        for (int i = 0; i < 8; ++i) app->advanceTo(app->clock().now() + 0.5);
    }
    TileSet& set() { return *app->mapTiles()->set(MapType::Standard); }
    // Tile places in sight whose own tile is not decoded.
    int lateTiles() {
        TileSet& s = set();
        Rect b = map->bounds();
        MapCamera camera{worldPoint(map->centerCoordinate()), map->zoomLevel(), b.size()};
        int level = tileLevel(camera.zoom, kScale, s.info().minZoom, s.info().maxZoom), n = 1 << level, late = 0;
        Point a = camera.worldAt({0, 0}), z = camera.worldAt({b.width, b.height});
        for (int ty = std::max(0, int(std::floor(a.y * n))); ty <= std::min(n - 1, int(std::floor(z.y * n))); ++ty)
            for (int tx = int(std::floor(a.x * n)); tx <= int(std::floor(z.x * n)); ++tx) {
                TileKey key{level, ((tx % n) + n) % n, ty};
                if (s.mayHave(key) && !s.tile(key)) ++late;
            }
        return late;
    }
};

void BM_MapDragOverUndecodedTiles(benchmark::State& state) {
    const int size = int(state.range(0));
    const bool jpeg = state.range(1) != 0, waits = state.range(2) != 0;
    std::filesystem::path tiles = dragTiles(size, jpeg);
    constexpr int kFrames = 60;
    constexpr double kFrame = 1.0 / 60;
    // Diagonally across the map, corner to corner, in one second.
    constexpr Point kFrom{250, 340}, kTo{70, 150};
    double slowest = 0;
    long decoded = 0, late = 0, over = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto drag = std::make_unique<DragMap>(tiles);
        Application& app = *drag->app;
        unsigned before = drag->set().decodedCount();
        app.runLoop().setWaitsForWork(waits);
        app.touchDown(0, kFrom);
        app.advanceTo(app.clock().now() + kFrame);
        auto paced = std::chrono::steady_clock::now();
        double busy = 0;
        state.ResumeTiming();
        for (int f = 1; f <= kFrames; ++f) {
            double t = double(f) / kFrames;
            auto t0 = std::chrono::steady_clock::now();
            app.touchMove(0, {kFrom.x + (kTo.x - kFrom.x) * t, kFrom.y + (kTo.y - kFrom.y) * t});
            app.advanceTo(app.clock().now() + kFrame);
            auto t1 = std::chrono::steady_clock::now();
            double spent = std::chrono::duration<double>(t1 - t0).count();
            busy += spent;
            slowest = std::max(slowest, spent);
            state.PauseTiming();
            late += drag->lateTiles();
            if (spent > 1.0 / 60) ++over;
            paced += std::chrono::microseconds(16667);
            if (!waits) std::this_thread::sleep_until(paced);
            state.ResumeTiming();
        }
        state.SetIterationTime(busy / kFrames);
        state.PauseTiming();
        app.touchUp(0, kTo);
        decoded += drag->set().decodedCount() - before;
        drag.reset();
        state.ResumeTiming();
    }
    state.counters["slowest_ms"] = slowest * 1e3;
    if (state.iterations()) {
        state.counters["decoded"] = double(decoded) / double(state.iterations());
        state.counters["late_tiles"] = double(late) / double(state.iterations());
        state.counters["over_16.7ms"] = double(over) / double(state.iterations());
    }
}

}  // namespace

BENCHMARK(BM_MapDragOverUndecodedTiles)
    ->ArgNames({"px", "jpeg", "waits"})
    ->Args({1024, 0, 0})
    ->Args({256, 0, 0})
    ->Args({1024, 1, 0})
    ->Args({256, 1, 0})
    ->Args({1024, 0, 1})
    ->Args({256, 0, 1})
    ->Args({1024, 1, 1})
    ->Args({256, 1, 1})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
