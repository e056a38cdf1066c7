#pragma once
// A map view on a test platform, with tile sets written for the test.
#include <memory>

#include "MapFixtures.h"
#include "TestPlatform.h"
#include "platform/map/MapView.h"
#include "platform/map/TileLibrary.h"

namespace zvtest {

struct MapScene {
    TempFolder tiles;
    std::unique_ptr<TestPlatform> platform;
    std::shared_ptr<zv::MapView> map;

    // Writes the fixture as the standard set (none when `standard` is null).
    explicit MapScene(const TileSetFixture* standard, zv::Rect frame = {0, 0, 320, 480}, double scale = 1);

    zv::Application& app() { return *platform->app; }
    // Lets the worker and the loop finish what they have: the set opens, tiles arrive, frames draw.
    void settle(int rounds = 6);
    // The colour a fresh frame shows at a window point, 0xRRGGBB.
    unsigned colourAt(zv::Point p);
    unsigned decoded() { return app().mapTiles()->set(zv::MapType::Standard)->decodedCount(); }
    // A finger put down, moved in steps of a sixtieth of a second, and lifted after resting `rest` seconds.
    void drag(zv::Point from, zv::Point to, double seconds, double rest = 0);
};

}  // namespace zvtest
