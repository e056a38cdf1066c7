/*
 * Puts a map view in a test window and lets tests drag it and read back its pixels. The tile file
 * is written before the platform is made, which is given the folder.
 */
#include "MapScene.h"

#include <cmath>

namespace zvtest {

MapScene::MapScene(const TileSetFixture* standard, zv::Rect frame, double scale) {
    if (standard) standard->write(tiles.path / "standard.mbtiles");
    platform = std::make_unique<TestPlatform>(scale, std::filesystem::path(), tiles.path);
    map = std::make_shared<zv::MapView>(frame, app().maps());
    map->setName("map");
    app().window().addSubview(map);
    app().window().makeKeyAndVisible();
    settle();
}

void MapScene::settle(int rounds) {
    for (int i = 0; i < rounds; ++i) platform->wait(0);
}

unsigned MapScene::colourAt(zv::Point p) {
    // Asks for a redraw, so the pixel read is from a fresh frame. At scale 2 the point (10.5, 20)
    // is pixel (21, 40).
    app().compositor().setNeedsDisplay();
    app().present();
    double s = app().scale();
    return pixelAt(app().compositor().framebuffer(), static_cast<int>(p.x * s), static_cast<int>(p.y * s)) & 0xFFFFFF;
}

void MapScene::drag(zv::Point from, zv::Point to, double seconds, double rest) {
    app().touchDown(0, from);
    // Sixty moves a second, but at least one: half a second makes 30.
    int steps = std::max(1, static_cast<int>(std::lround(seconds * 60)));
    for (int k = 1; k <= steps; ++k) {
        platform->wait(seconds / steps);
        double t = static_cast<double>(k) / steps;
        app().touchMove(0, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    // The finger stays still for this time before it lifts.
    if (rest > 0) platform->wait(rest);
    app().touchUp(0, to);
}

}  // namespace zvtest
