/*
 * Drives a MapView through drags, pinches, taps, wheel turns and calls from code, then reads back
 * its zoom, coordinates, drawn pixels, log lines and delegate calls. Many tests build a MapScene
 * over a fixture whose levels each have one colour, so a pixel's colour tells which level was
 * drawn. The usual order is to set the region, let the scene settle so that tiles are loaded, act,
 * wait for any glide or animation, then check. At zoom z the world is 256 x 2^z points wide, from
 * which the points in the checks follow.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "MapScene.h"
#include "platform/map/MapArt.h"
#include "platform/map/Mercator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Window.h"

using namespace zv;
using zvtest::MapScene;
using zvtest::TileSetFixture;

namespace {

// One colour per zoom level in the level fixtures below; isGrid rejects all four, so a tile is not
// mistaken for the bare grid.
constexpr unsigned kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00C000, kOrange = 0xFF8000;

// Whole-world views: the region at zoom z centred on 0, 0 in a 320 x 480 view.
CoordinateRegion worldAtZoom(double zoom) { return regionShown({0.5, 0.5}, zoom, {320, 480}); }

// Light, nearly neutral grey: red between 0xC0 and 0xF0 exclusive, green close to it, and blue
// close to green with a little more slack. White fails on the upper limit.
bool isGrid(unsigned rgb) {
    int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return r > 0xC0 && r < 0xF0 && std::abs(r - g) < 8 && std::abs(g - b) < 12;
}

// Counts the calls a change brings. lastAnimated keeps what the latest regionDidChange said, so it
// means something only once did is above zero.
struct Counter : MapViewDelegate {
    int will = 0, did = 0;
    bool lastAnimated = false;
    void regionWillChange(MapView&, bool animated) override { ++will; }
    void regionDidChange(MapView&, bool animated) override {
        ++did;
        lastAnimated = animated;
    }
};

// The title and subtitle are the words the callout's log line is searched for.
struct Pin : MapAnnotation {
    Coordinate at;
    explicit Pin(Coordinate c) : at(c) {}
    Coordinate coordinate() const override { return at; }
    std::optional<std::string> title() const override { return "Keep"; }
    std::optional<std::string> subtitle() const override { return "the middle"; }
};

}  // namespace

TEST(MapView, NorthernRowsDrawAtTheTop) {
    TileSetFixture f;
    // Level 1 only: its four tiles meet at the view's centre (160, 240), with row 0 above and row
    // 1 below, so y = 100 falls in the first and y = 380 in the second.
    f.metadata["minzoom"] = f.metadata["maxzoom"] = "1";
    for (int x = 0; x < 2; ++x) {
        f.tiles[{1, x, 0}] = zvtest::solidTile(kRed);
        f.tiles[{1, x, 1}] = zvtest::solidTile(kBlue);
    }
    MapScene scene(&f);
    scene.map->setRegion(worldAtZoom(1), false);
    scene.settle();
    EXPECT_EQ(scene.colourAt({160, 100}), kRed);
    EXPECT_EQ(scene.colourAt({160, 380}), kBlue);
}

TEST(MapView, MissingTileDrawsItsAncestorScaled) {
    TileSetFixture f = zvtest::levelsFixture(1, 2, {kGreen, kOrange});
    // Halving column and row gives the parent, so 2/1/1 falls back on 1/0/0.
    f.tiles.erase({2, 1, 1});  // the set lacks one tile north-west of the centre
    MapScene scene(&f);
    scene.map->setRegion(worldAtZoom(2), false);
    scene.settle();
    // Tile 2/1/1 spans view points (-96, -16) to (160, 240).
    EXPECT_EQ(scene.colourAt({100, 150}), kGreen) << "drawn from 1/0/0";
    // Neighbours 2/2/1 and 2/1/2 are in the set and draw their own level.
    EXPECT_EQ(scene.colourAt({250, 150}), kOrange);
    EXPECT_EQ(scene.colourAt({100, 300}), kOrange);
}

TEST(MapView, AncestorStandsInUntilTheTileArrives) {
    TileSetFixture f = zvtest::levelsFixture(1, 2, {kGreen, kOrange});
    MapScene scene(&f);
    scene.map->setRegion(worldAtZoom(1), false);
    scene.settle();
    // The level 1 tile must be in hand before the jump, or there would be nothing to stand in
    // after it.
    ASSERT_EQ(scene.colourAt({160, 240}), kGreen);
    scene.map->setRegion(worldAtZoom(2), false);
    // Asked for, not yet here: the level-1 picture, scaled, never the grid.
    EXPECT_EQ(scene.colourAt({160, 240}), kGreen);
    scene.settle();
    EXPECT_EQ(scene.colourAt({160, 240}), kOrange);
}

// The tiles just beyond the view are decoded while it rests, so a pan finds those it brings into sight
// ready, not standing in for by their ancestor.
TEST(MapView, TilesJustBeyondTheViewAreReadyBeforeAPanShowsThem) {
    TileSetFixture f = zvtest::levelsFixture(2, 3, {kGreen, kOrange});
    MapScene scene(&f);
    scene.map->setRegion(worldAtZoom(3), false);
    scene.settle();
    ASSERT_EQ(scene.colourAt({310, 240}), kOrange);
    // One tile (256 points) east, drawn at once: the column now at the right edge was beyond it.
    scene.map->setCenterCoordinate(coordinateAt({0.5 + 1.0 / 8, 0.5}), false);
    // The column that started at x = 416 before the pan, 96 points past the right edge, starts at
    // 160 after it. No settle comes between, so green here would mean that its tile was not ready.
    EXPECT_EQ(scene.colourAt({310, 240}), kOrange);
    EXPECT_EQ(scene.colourAt({310, 20}), kOrange);
}

TEST(MapView, BrokenTileSetShowsTheGridAndSaysSoOnce) {
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {{"text", "hello\n"}, {"empty", ""}, {"half a header", "SQLite format 3"}};
    for (const auto& c : cases) {
        zvtest::TempFolder tiles;
        std::ofstream(tiles.path / "standard.mbtiles", std::ios::binary) << c.bytes;
        zvtest::TestPlatform platform(1, {}, tiles.path);
        auto map = std::make_shared<MapView>(Rect{0, 0, 320, 480}, platform.app->maps());
        platform.app->window().addSubview(map);
        platform.app->window().makeKeyAndVisible();
        // The refusal has to reach the log within these four waits of no time.
        for (int i = 0; i < 4; ++i) platform.wait(0);
        std::string log = platform.takeLog();
        size_t first = log.find("map tiles: standard.mbtiles refused");
        EXPECT_NE(first, std::string::npos) << c.what << "\n" << log;
        // Searching from one character past the first hit finds a second mention, if there is one.
        EXPECT_EQ(log.find("map tiles", first + 1), std::string::npos) << c.what << ": one line";
        // Asks for a redraw, so that the frame read below was drawn after the refusal.
        platform.app->compositor().setNeedsDisplay();
        platform.app->present();
        unsigned rgb = zvtest::pixelAt(platform.app->compositor().framebuffer(), 150, 230) & 0xFFFFFF;
        EXPECT_TRUE(isGrid(rgb)) << c.what << std::hex << " 0x" << rgb;
        EXPECT_EQ(map->minZoom(), 0) << "no range from a refused set";
    }
}

TEST(MapView, PanningOverCachedTilesDecodesNothing) {
    TileSetFixture f = zvtest::levelsFixture(2, 4, {kGreen, kOrange, kBlue});
    MapScene scene(&f);
    scene.map->setRegion(worldAtZoom(3.2), false);
    scene.settle();
    unsigned atStart = scene.decoded();
    // With nothing decoded here, the equality at the end could hold without any tile having been
    // drawn.
    ASSERT_GT(atStart, 0u);
    // Away to show new tiles, then back over the ones already seen, slowly so nothing glides.
    scene.drag({160, 240}, {300, 100}, 0.5, 0.2);
    scene.settle();
    // Settled first, so that tiles still being decoded are in the count.
    unsigned away = scene.decoded();
    EXPECT_GT(away, atStart);
    scene.drag({300, 100}, {160, 240}, 0.5, 0.2);
    scene.settle();
    // The way back crosses the tiles of the way out; a higher count would mean that some had been
    // thrown away and decoded again.
    EXPECT_EQ(scene.decoded(), away);
}

TEST(MapView, PinchKeepsThePlaceUnderTheFingersAndStopsAtTheZoomRange) {
    struct Case {
        const char* what;
        double spread;  // how far the fingers move apart
        // Start plus log2 of the spread, held to the fixture's levels 2 to 5: 2.5 + log2(8) = 5.5
        // becomes 5, and 2.5 + log2(0.05), about -1.8, becomes 2.
        double expectedZoom;
    } cases[] = {{"zoom in one level", 2, 3.5},
                 {"out, short of the range", 0.75, 2.5 + std::log2(0.75)},
                 {"far in: held at the maximum", 8, 5},
                 {"far out: held at the minimum", 0.05, 2}};
    for (const auto& c : cases) {
        TileSetFixture f = zvtest::levelsFixture(2, 5, {kGreen, kOrange, kBlue, kRed});
        MapScene scene(&f);
        scene.map->setRegion(worldAtZoom(2.5), false);
        scene.settle();
        Point a{120, 200}, b{180, 200};
        Point mid{150, 200};
        Coordinate under = scene.map->coordinateForPoint(mid);
        Point newMid{170, 260};  // the fingers also travel
        // The fingers start 60 points apart, 30 on each side of mid; a spread of 2 ends with 60 on
        // each side.
        double half = 30 * c.spread;
        scene.app().touchDown(1, a);
        scene.app().touchDown(2, b);
        for (int k = 1; k <= 10; ++k) {
            double t = k / 10.0, h = 30 + (half - 30) * t;
            Point m{mid.x + (newMid.x - mid.x) * t, mid.y + (newMid.y - mid.y) * t};
            scene.platform->wait(1.0 / 60);
            // One finger moves before the other, so distance and midpoint are as planned only
            // after the second call.
            scene.app().touchMove(1, {m.x - h, m.y});
            scene.app().touchMove(2, {m.x + h, m.y});
        }
        // Checked with the fingers still down, before anything that lifting them might set off.
        EXPECT_NEAR(scene.map->zoomLevel(), c.expectedZoom, 1e-9) << c.what;
        // newMid, not mid: the place has to travel with the fingers, also when the zoom is held at
        // a limit.
        Coordinate now = scene.map->coordinateForPoint(newMid);
        EXPECT_NEAR(now.latitude, under.latitude, 1e-9) << c.what;
        EXPECT_NEAR(now.longitude, under.longitude, 1e-9) << c.what;
        scene.app().touchUp(1, {newMid.x - half, newMid.y});
        scene.app().touchUp(2, {newMid.x + half, newMid.y});
    }
}

TEST(MapView, DoubleTapZoomsInAboutTheTap) {
    TileSetFixture f = zvtest::levelsFixture(2, 5, {kGreen, kOrange, kBlue, kRed});
    MapScene scene(&f);
    scene.map->setRegion(worldAtZoom(2.5), false);
    scene.settle();
    // Away from the centre, so that zooming about the centre instead would shift the place under
    // the tap.
    Point p{80, 120};
    Coordinate under = scene.map->coordinateForPoint(p);
    scene.platform->tap(p);
    // Short enough for the two taps to count as a double tap; the longer wait after them lets the
    // zoom finish.
    scene.platform->wait(0.1);
    scene.platform->tap(p);
    scene.platform->wait(1);
    EXPECT_NEAR(scene.map->zoomLevel(), 3.5, 1e-9);
    Coordinate now = scene.map->coordinateForPoint(p);
    EXPECT_NEAR(now.latitude, under.latitude, 1e-9);
    EXPECT_NEAR(now.longitude, under.longitude, 1e-9);
}

TEST(MapView, RegionDidChangeOnceAtRest) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; each gets the
        // scene as its argument.
        void (*act)(MapScene&);
        bool animated;
    } cases[] = {
        {"set without animation", [](MapScene& s) { s.map->setRegion(worldAtZoom(3), false); }, false},
        {"set with animation",
         [](MapScene& s) {
             s.map->setRegion(worldAtZoom(3), true);
             s.platform->wait(0.1);
             // Shows that the animation really runs: the call counts alone could not tell it from
             // an immediate jump.
             EXPECT_EQ(s.map->zoomLevel() == 3, false) << "still on its way";
         },
         true},
        {"a flick that glides",
         [](MapScene& s) {
             // Lifted at speed: regionDidChange has to wait for the end of the glide, not come at
             // the lift and again at rest.
             s.drag({160, 240}, {60, 140}, 0.2);
         },
         false},
        {"a slow drag",
         [](MapScene& s) {
             s.drag({160, 240}, {60, 140}, 0.5, 0.3);
         },
         false},
        {"two fingers on a map that does not zoom, the first lifted first",
         [](MapScene& s) {
             s.map->setZoomEnabled(false);
             s.app().touchDown(1, {140, 240});
             s.platform->wait(1.0 / 60);
             s.app().touchMove(1, {100, 200});
             s.app().touchDown(2, {200, 300});
             s.platform->wait(1.0 / 60);
             // The second finger still holds the map, so this lift must not end the change;
             // otherwise that finger's next move would bring a second pair of calls.
             s.app().touchUp(1, {100, 200});
             s.app().touchMove(2, {220, 320});
             s.platform->wait(0.2);
             s.app().touchUp(2, {220, 320});
         },
         false},
        {"a pinch",
         [](MapScene& s) {
             s.app().touchDown(1, {140, 240});
             s.app().touchDown(2, {180, 240});
             // From 40 to 120 points apart, three times as far: 2.5 + log2(3) is about 4.1, inside
             // the range.
             for (int k = 1; k <= 5; ++k) {
                 s.platform->wait(1.0 / 60);
                 s.app().touchMove(1, {140.0 - 8 * k, 240});
                 s.app().touchMove(2, {180.0 + 8 * k, 240});
             }
             s.app().touchUp(1, {100, 240});
             s.app().touchUp(2, {220, 240});
         },
         false},
    };
    for (const auto& c : cases) {
        TileSetFixture f = zvtest::levelsFixture(2, 5, {kGreen, kOrange, kBlue, kRed});
        MapScene scene(&f);
        scene.map->setRegion(worldAtZoom(2.5), false);
        // Attached after the first setRegion, whose own calls would otherwise be counted.
        auto counter = std::make_shared<Counter>();
        scene.map->setDelegate(counter);
        c.act(scene);
        // Long enough for a glide or an animation to end, so that a late or repeated call is
        // counted too.
        scene.platform->wait(3);
        EXPECT_EQ(counter->will, 1) << c.what;
        EXPECT_EQ(counter->did, 1) << c.what;
        // True just for the animated setRegion; the glide after a flick still counts as not
        // animated.
        EXPECT_EQ(counter->lastAnimated, c.animated) << c.what;
    }
}

TEST(MapView, GlideComesToRestFartherThanTheFingerWent) {
    TileSetFixture f = zvtest::levelsFixture(2, 5, {kGreen, kOrange, kBlue, kRed});
    MapScene scene(&f);
    scene.map->setRegion(worldAtZoom(3), false);
    // This place sits at the centre, x = 160, so the finger's 100 points to the left put it at 60
    // when lifted.
    Coordinate start = scene.map->coordinateForPoint({160, 240});
    scene.drag({200, 240}, {100, 240}, 0.2);  // 100 points in a fifth of a second
    Point lifted = scene.map->pointForCoordinate(start);
    scene.platform->wait(3);
    Point rest = scene.map->pointForCoordinate(start);
    EXPECT_NEAR(lifted.x, 60, 1e-6);
    EXPECT_LT(rest.x, lifted.x - 50) << "went on the way the finger went";
    EXPECT_NEAR(rest.y, lifted.y, 1e-6);
    double restX = rest.x;
    scene.platform->wait(1);
    // Compared exactly: even a slight creep after coming to rest would fail.
    EXPECT_EQ(scene.map->pointForCoordinate(start).x, restX) << "and stopped";
}

TEST(MapView, SubviewsStayPutAndTakeTheirTaps) {
    TileSetFixture f = zvtest::levelsFixture(2, 3, {kGreen, kOrange});
    MapScene scene(&f);
    scene.map->setRegion(worldAtZoom(2.5), false);
    auto button = std::make_shared<Button>(Rect{175, 400, 70, 28});
    int taps = 0;
    button->addTarget([&](Control&) { ++taps; }, kTouchUpInside);
    scene.map->addSubview(button);
    scene.drag({100, 200}, {20, 120}, 0.3);
    // The drag may glide on; the map has to be still before places are compared below.
    scene.platform->wait(2);
    EXPECT_EQ(button->frame(), (Rect{175, 400, 70, 28}));
    scene.platform->tap({200, 410});
    EXPECT_EQ(taps, 1);

    // A drag that starts on the button moves the map and does not press the button.
    Coordinate under = scene.map->coordinateForPoint({200, 410});
    scene.drag({200, 410}, {120, 300}, 0.5, 0.2);
    EXPECT_EQ(taps, 1);
    EXPECT_FALSE(button->highlighted());
    Coordinate now = scene.map->coordinateForPoint({120, 300});
    EXPECT_NEAR(now.latitude, under.latitude, 1e-9) << "the place under the finger came with it";
    EXPECT_NEAR(now.longitude, under.longitude, 1e-9);
    EXPECT_EQ(button->frame(), (Rect{175, 400, 70, 28}));
}

TEST(MapView, TapOnThePinOpensItsCalloutAndElsewhereClosesIt) {
    TileSetFixture f = zvtest::levelsFixture(2, 3, {kGreen, kOrange});
    MapScene scene(&f);
    scene.map->setRegion(worldAtZoom(2.5), false);
    auto pin = std::make_shared<Pin>(Coordinate{0, 0});
    scene.map->addAnnotation(pin);
    // Empties the log, so that the search below sees only what came from the tap on.
    scene.platform->takeLog();
    scene.platform->tap({160, 240 - 30});  // the pin's head stands above its tip at the centre
    EXPECT_EQ(scene.map->selectedAnnotation(), pin);
    EXPECT_NE(scene.platform->takeLog().find("callout map \"Keep\" \"the middle\""), std::string::npos);
    scene.platform->wait(1);  // not a double tap
    scene.platform->tap({60, 400});
    EXPECT_EQ(scene.map->selectedAnnotation(), nullptr);
    EXPECT_NE(scene.platform->takeLog().find("callout map closed"), std::string::npos);
}

TEST(MapView, ChangesFromCodeOffScreenAreMadeAtOnce) {
    TileSetFixture f = zvtest::levelsFixture(2, 3, {kGreen, kOrange});
    // The tiles stop at level 3, but fitting 0.09 degrees of latitude into 450 points at this
    // place takes about zoom 11.9. The declared range has to reach that far, or the span would
    // come back wider.
    f.metadata["maxzoom"] = "18";
    MapScene scene(&f);
    auto off = std::make_shared<MapView>(Rect{0, 0, 312, 450}, scene.app().maps());
    CoordinateRegion r{{56.79812f, -2.34465f}, {0.09f, 0.09f}};
    // This map is in no window, so the animation asked for must not delay the change: the checks
    // follow without a wait.
    off->setRegion(r, true);
    EXPECT_EQ(off->centerCoordinate(), r.center) << "the centre comes back as given";
    // Latitude is the tighter side of the fit: longitude alone would allow about zoom 12.25, and
    // the smaller zoom shows both. So the latitude span comes back as asked, while the longitude
    // shown is wider, about 0.114.
    EXPECT_NEAR(off->region().span.latitudeDelta, 0.09, 1e-6);
}

TEST(MapView, DrawsTheVisitorWhereTheLocationSaysOnceShown) {
    TileSetFixture f = zvtest::levelsFixture(2, 3, {kGreen, kOrange});
    MapScene scene(&f);
    scene.map->setRegion(worldAtZoom(3), false);
    scene.settle();
    Coordinate visitor = scene.map->coordinateForPoint({100, 100});
    // Kept, but not drawn until setShowsUserLocation turns it on.
    scene.map->setUserLocation(UserLocation{visitor, 20});
    EXPECT_EQ(scene.colourAt({100, 100}), kOrange) << "not shown yet";
    scene.map->setShowsUserLocation(true);
    unsigned dot = scene.colourAt({100, 100});
    // The orange tile has full red and no blue, so blue leading red by more than 0x60 cannot come
    // from the tile beneath.
    EXPECT_GT(dot & 0xFF, ((dot >> 16) & 0xFF) + 0x60) << std::hex << dot << ": a blue dot";
    EXPECT_EQ(scene.colourAt({160, 240}), kOrange) << "only there";
    EXPECT_NE(scene.map->describeContent().find("user="), std::string::npos);
}

TEST(MapView, ZoomAndScrollSwitches) {
    struct Case {
        const char* what;
        bool zoom, scroll;
        // The expected results: panning follows scroll, while pinch and wheel both follow zoom.
        bool panned, pinched, wheeled;
    } cases[] = {{"both on", true, true, true, true, true},
                 {"no zoom", false, true, true, false, false},
                 {"no scroll", true, false, false, true, true},
                 {"neither", false, false, false, false, false}};
    for (const auto& c : cases) {
        TileSetFixture f = zvtest::levelsFixture(2, 5, {kGreen, kOrange, kBlue, kRed});
        MapScene scene(&f);
        scene.map->setRegion(worldAtZoom(3), false);
        scene.map->setZoomEnabled(c.zoom);
        scene.map->setScrollEnabled(c.scroll);
        Coordinate centre = scene.map->centerCoordinate();
        scene.drag({100, 100}, {200, 200}, 0.5, 0.2);
        EXPECT_EQ(scene.map->centerCoordinate() != centre, c.panned) << c.what;
        // Read afresh before each gesture, so that one gesture's change is not taken for the next
        // one's.
        double zoom = scene.map->zoomLevel();
        scene.app().touchDown(1, {140, 240});
        scene.app().touchDown(2, {180, 240});
        scene.platform->wait(1.0 / 60);
        scene.app().touchMove(1, {100, 240});
        scene.app().touchMove(2, {220, 240});
        scene.app().touchUp(1, {100, 240});
        scene.app().touchUp(2, {220, 240});
        EXPECT_EQ(scene.map->zoomLevel() != zoom, c.pinched) << c.what;
        zoom = scene.map->zoomLevel();
        // After a pinch the zoom is 3 + log2(3), about 4.6, short of the maximum of 5, so the
        // wheel has room to change it in either direction.
        scene.app().scrollWheel({160, 240}, -40);
        EXPECT_EQ(scene.map->zoomLevel() != zoom, c.wheeled) << c.what;
    }
}

TEST(MapArt, CalloutShowsTheLinesThereAre) {
    // The last two arguments are the widest the bubble may be, in points, and the pixels per
    // point.
    auto both = calloutPicture("Quorin Castle", "56.798119, -2.344650", 300, 2);
    auto subtitleOnly = calloutPicture("", "56.798119, -2.344650", 300, 2);
    auto titleOnly = calloutPicture("Quorin Castle", "", 300, 2);
    ASSERT_TRUE(both && subtitleOnly && titleOnly);
    EXPECT_GT(both->size.height, subtitleOnly->size.height);
    EXPECT_GT(both->size.height, titleOnly->size.height);
    EXPECT_FALSE(calloutPicture("", "", 300, 2)) << "nothing to say, no bubble";
    auto longOne = calloutPicture(std::string(400, 'W'), "", 300, 2);
    ASSERT_TRUE(longOne);
    EXPECT_LE(longOne->size.width, 300) << "cut to the map's width";
    // The size is in points and the surface in pixels: twice as many, rounded up.
    EXPECT_EQ(cairo_image_surface_get_width(both->surface.get()), static_cast<int>(std::ceil(both->size.width * 2)));
}

TEST(MapView, FollowsThePlatformsPositioningWhileShowingTheVisitor) {
    TileSetFixture f = zvtest::levelsFixture(2, 3, {kGreen, kOrange});
    MapScene scene(&f);
    // Injected before the map follows, so it must leave no trace there.
    scene.app().location().inject({10, 20});
    EXPECT_FALSE(scene.map->userLocation()) << "not following yet";
    scene.map->setShowsUserLocation(true);
    scene.app().location().inject({12.5, -3.25});
    scene.settle();
    ASSERT_TRUE(scene.map->userLocation());
    EXPECT_EQ(scene.map->userLocation()->coordinate, (Coordinate{12.5, -3.25}));
    scene.map->setShowsUserLocation(false);
    scene.app().location().inject({1, 2});
    scene.settle();
    // The last place is kept, not cleared, and the newer one does not replace it.
    EXPECT_EQ(scene.map->userLocation()->coordinate, (Coordinate{12.5, -3.25})) << "stopped following";
    // With the map no longer following, positioning has to be switched off as well.
    EXPECT_FALSE(scene.app().location().running());
}
