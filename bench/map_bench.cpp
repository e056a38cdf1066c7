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

struct SiteMap {
    std::ostringstream log;
    std::unique_ptr<Application> app;
    std::shared_ptr<MapView> map;

    SiteMap() {
        PlatformServices services;
        services.logStream = &log;
        services.bundle = ZV_DEFAULT_BUNDLE;
        services.documents = std::filesystem::temp_directory_path() / "zv-bench-docs";
        services.tiles = ZV_DEFAULT_TILES;
        services.scale = kScale;
        app = std::make_unique<Application>(std::move(services));
        app->runLoop().setWaitsForWork(true);
        app->launch(std::make_shared<ZarvelloAppDelegate>());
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
