// A frame of the site map while a finger pans it over tiles already decoded, at scale 2, beside a
// bare cairo paint of what that frame shows: the panel's pattern, the tiles in sight at their
// sizes, the pin, the attribution, the two map buttons, the frame image and the back button.
// Target: the frame costs at most 1.5 times the bare paint, and decodes no tile.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <sstream>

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

// Each frame beside the same pictures painted straight onto a framebuffer of the same format (the
// panel's pattern only where the opaque map leaves it), the two taking turns at the same offset.
void BM_MapPanFrame(benchmark::State& state) {
    SiteMap& s = siteMap();
    unsigned before = s.decoded();
    PictureBundle& bundle = s.app->bundle();
    auto pattern = bundle.imageNamed("background_description.png");
    auto frameImage = bundle.imageNamed("background_description_cut.png");
    auto back = bundle.imageNamed("back_btn1.png");
    auto map1 = bundle.imageNamed("googlebtn2.png"), map2 = bundle.imageNamed("satillitebtn1.png");
    MapPicture pin = pinPicture(kScale);
    auto set = s.app->mapTiles()->set(MapType::Standard);
    MapPicture attribution = attributionPicture(set->info().attribution, kScale);
    Rect mapFrame = s.map->frame();

    CairoSurface target = CairoSurface::image(CAIRO_FORMAT_ARGB32, 640, 960);
    int k = 0, tiles = 0;
    double dx = 0;
    // Four points this way, then back: the same two frames, each a real move of the map.
    auto frame = [&] {
        s.app->touchMove(0, {kFinger.x + dx, kFinger.y});
        benchmark::DoNotOptimize(s.app->present());
    };
    auto baseline = [&] {
        // Where the tiles are: the map's camera, shifted as the finger shifts it.
        double zoom = s.map->zoomLevel();
        Point centre = worldPoint(s.map->centerCoordinate());
        centre.x -= dx / worldSizeAt(zoom);
        CairoContext cr = makeContext(target);
        cairo_t* c = cr.get();
        cairo_scale(c, kScale, kScale);
        CairoPattern p(pattern->createPattern());
        cairo_set_source(c, p.get());
        cairo_rectangle(c, 0, 0, 320, 480);
        cairo_rectangle(c, mapFrame.x, mapFrame.y, mapFrame.width, mapFrame.height);
        cairo_set_fill_rule(c, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_fill(c);
        cairo_set_fill_rule(c, CAIRO_FILL_RULE_WINDING);
        cairo_save(c);
        cairo_rectangle(c, mapFrame.x, mapFrame.y, mapFrame.width, mapFrame.height);
        cairo_clip(c);
        const TileSetInfo& info = set->info();
        int level = tileLevel(zoom, kScale, info.minZoom, info.maxZoom);
        int n = 1 << level;
        double tile = worldSizeAt(zoom) / n;
        double world = worldSizeAt(zoom);
        double left = centre.x - mapFrame.width / 2 / world, top = centre.y - mapFrame.height / 2 / world;
        int x0 = int(std::floor(left * n)), x1 = int(std::floor((left + mapFrame.width / world) * n));
        int y0 = int(std::floor(top * n)), y1 = int(std::floor((top + mapFrame.height / world) * n));
        tiles = 0;
        for (int ty = y0; ty <= y1; ++ty) {
            for (int tx = x0; tx <= x1; ++tx) {
                const CairoSurface* t = set->tile({level, tx, ty});
                if (!t) continue;
                ++tiles;
                double w = cairo_image_surface_get_width(t->get()), h = cairo_image_surface_get_height(t->get());
                cairo_save(c);
                cairo_translate(c, mapFrame.x + (tx - left * n) * tile, mapFrame.y + (ty - top * n) * tile);
                cairo_scale(c, tile / w, tile / h);
                cairo_set_source_surface(c, t->get(), 0, 0);
                cairo_pattern_set_filter(cairo_get_source(c), CAIRO_FILTER_GOOD);
                cairo_rectangle(c, 0, 0, w, h);
                cairo_fill(c);
                cairo_restore(c);
            }
        }
        Point tip = s.map->pointForCoordinate(s.map->annotations().at(0)->coordinate());
        paintPicture(c, pin, {mapFrame.x + tip.x + dx, mapFrame.y + tip.y});
        paintPicture(c, attribution, {mapFrame.x + 6, mapFrame.maxY() - 13 - attribution.size.height});
        cairo_restore(c);
        map1->draw(c, {mapFrame.x + 175, mapFrame.y + 400, 70, 28});
        map2->draw(c, {mapFrame.x + 238, mapFrame.y + 400, 70, 28});
        frameImage->draw(c, {0, 0, 320, 480});
        back->draw(c, {-8, 1.5, 74, 50});
        cairo_surface_flush(target.get());
    };
    zvbench::inTurns(state, frame, baseline, [&] { dx = (k++ & 1) ? 4 : 0; });
    state.counters["tiles"] = tiles;
    state.counters["decoded"] = s.decoded() - before;
    if (s.decoded() != before) state.SkipWithError("a tile was decoded while panning");
}

}  // namespace

BENCHMARK(BM_MapPanFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);
