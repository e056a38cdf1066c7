#include <gtest/gtest.h>

#include "MapFixtures.h"
#include "TestPlatform.h"
#include "platform/map/TileCache.h"
#include "platform/map/TileDecoder.h"

using namespace zv;

// A tile larger than the map ever draws one is kept at the size drawn, its colours as they were, so
// a set of the largest tiles the reader takes fills the cache as a set of standard tiles does.
TEST(TileDecoder, TilesLargerThanEverDrawnAreKeptAtTheDrawnSize) {
    struct Case {
        int size;
        bool jpeg;
        int kept;
    } cases[] = {{1024, false, 256}, {1024, true, 256}, {512, false, 256}, {256, false, 256}, {200, true, 200},
                   {600, false, 256}, {600, true, 256}};
    for (const Case& c : cases) {
        CairoSurface tile = decodeTile(zvtest::solidTile(0x336699, c.jpeg, c.size));
        ASSERT_TRUE(tile) << c.size;
        EXPECT_EQ(cairo_image_surface_get_width(tile.get()), c.kept) << c.size;
        EXPECT_EQ(cairo_image_surface_get_height(tile.get()), c.kept) << c.size;
        unsigned pixel = zvtest::pixelAt(tile.get(), c.kept / 2, c.kept / 2) & 0xFFFFFF;
        EXPECT_NEAR(int(pixel >> 16), 0x33, c.jpeg ? 3 : 0) << c.size;
        EXPECT_NEAR(int(pixel & 0xFF), 0x99, c.jpeg ? 3 : 0) << c.size;
    }
    TileCache cache;
    for (int i = 0; i < 64; ++i)
        cache.insert({0, {10, i, 0}}, decodeTile(zvtest::solidTile(0x336699, false, kMaxTilePixels)));
    EXPECT_EQ(cache.size(), 64u);  // 12 had they been kept whole
}
