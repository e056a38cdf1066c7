/*
 * Exercises the map's arithmetic with tables of worked cases: coordinates to points on a unit
 * square, a region to the zoom that fits it, tile rows counted from the other end, and zooming
 * about a point of the view. No window or run loop is needed. The cases fix the square's layout: x
 * grows to the east from longitude -180, and y grows to the south from the highest latitude the
 * square holds.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/map/MapCamera.h"
#include "platform/map/Mercator.h"
#include "platform/map/TileKey.h"

using namespace zv;

// Coordinates are written latitude first and points x first. Longitude 90 gives x = (90 + 180) /
// 360 = 0.75.
TEST(Mercator, KnownPlacesOnTheSquare) {
    struct Case {
        Coordinate c;
        Point world;
    } cases[] = {
        {{0, 0}, {0.5, 0.5}},
        {{0, -180}, {0, 0.5}},
        {{kMaxLatitude, 90}, {0.75, 0}},
        {{-kMaxLatitude, -90}, {0.25, 1}},
        {{89.9, 0}, {0.5, 0}},  // beyond the square: held at its edge
    };
    for (const auto& c : cases) {
        Point p = worldPoint(c.c);
        EXPECT_NEAR(p.x, c.world.x, 1e-12) << c.c.latitude << "," << c.c.longitude;
        EXPECT_NEAR(p.y, c.world.y, 1e-12) << c.c.latitude << "," << c.c.longitude;
    }
}

// A region fitted into a view comes back with the same centre, one span as asked and the other
// at least as asked (the view's shape decides which).
TEST(Mercator, RegionToZoomAndBack) {
    struct Case {
        CoordinateRegion region;
        Size view;
    } cases[] = {
        {{{56.79812, -2.34465}, {0.09, 0.09}}, {312, 450}},
        {{{56.79812, -2.34465}, {0.009, 0.009}}, {312, 450}},
        {{{0, 0}, {10, 40}}, {320, 480}},
        {{{-33.86, 151.21}, {0.5, 0.01}}, {480, 320}},
        {{{70, 20}, {2, 2}}, {100, 100}},
    };
    for (const auto& c : cases) {
        double zoom = zoomToFit(c.region, c.view);
        CoordinateRegion shown = regionShown(worldPoint(c.region.center), zoom, c.view);
        EXPECT_NEAR(shown.center.latitude, c.region.center.latitude, 1e-9);
        EXPECT_NEAR(shown.center.longitude, c.region.center.longitude, 1e-9);
        // Shown span over asked span: 1 is an exact fit, more is room to spare on that axis.
        double latRatio = shown.span.latitudeDelta / c.region.span.latitudeDelta;
        double lonRatio = shown.span.longitudeDelta / c.region.span.longitudeDelta;
        EXPECT_GE(latRatio, 1 - 1e-6);
        EXPECT_GE(lonRatio, 1 - 1e-6);
        // The two lower bounds alone would also pass a zoom that is too far out.
        EXPECT_NEAR(std::min(latRatio, lonRatio), 1, 1e-6) << "one span fits exactly";
    }
}

TEST(Mercator, SiteSpanOpensBetweenZoomTwelveAndThirteen) {
    // The site map's panel: 312 x 450 points, 0.09 degrees around 56.8 N.
    double zoom = zoomToFit({{56.79812, -2.34465}, {0.09, 0.09}}, {312, 450});
    // The height decides here. At 56.8 N a degree of latitude is drawn about 1.83 times as long as
    // one of longitude, and the panel is just 450 / 312 = 1.44 times as tall as it is wide.
    EXPECT_GT(zoom, 11.5);
    EXPECT_LT(zoom, 12.5);
}

// The row is 2^z - 1 - y, so at zoom 3 row 5 becomes 8 - 1 - 5 = 2.
TEST(TileKey, RowsCountFromTheSouthInTms) {
    struct Case {
        TileKey key;
        int tms;
    } cases[] = {{{0, 0, 0}, 0}, {{1, 0, 0}, 1}, {{1, 1, 1}, 0}, {{3, 2, 5}, 2}, {{17, 64000, 41000}, 131071 - 41000}};
    for (const auto& c : cases) EXPECT_EQ(c.key.tmsRow(), c.tms) << c.key.z << "/" << c.key.x << "/" << c.key.y;
}

TEST(MapCamera, ZoomAboutKeepsTheAnchorStill) {
    MapCamera camera{worldPoint({56.8, -2.3}), 12, {312, 450}};
    // The middle anchor is the centre of the 312 x 450 view; about the other two, the camera's
    // centre has to move for the anchor to stay.
    for (Point anchor : {Point{10, 10}, Point{156, 225}, Point{300, 440}}) {
        for (double zoom : {10.0, 12.7, 17.0}) {
            // A fresh copy for each zoom keeps the rounding of one step out of the next.
            MapCamera c = camera;
            Point before = c.worldAt(anchor);
            c.zoomAbout(zoom, anchor);
            Point after = c.worldAt(anchor);
            EXPECT_NEAR(after.x, before.x, 1e-12);
            EXPECT_NEAR(after.y, before.y, 1e-12);
            EXPECT_DOUBLE_EQ(c.zoom, zoom);
        }
    }
}
