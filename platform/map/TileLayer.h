#pragma once
// Draws a tile set as a camera sees it: each tile in sight from the cache, or else the part of
// its nearest cached ancestor, scaled; asks the set for what is missing, nearest the centre first,
// then for the ring of tiles just beyond the view.
#include <cairo.h>

#include <vector>

#include "platform/core/Geometry.h"
#include "platform/map/MapCamera.h"

namespace zv {

class TileSet;

// The tile level drawn at a zoom: the one whose pixels come nearest the screen's, within the set's range.
int tileLevel(double zoom, double scale, int minZoom, int maxZoom);

struct TileLayerResult {
    std::vector<Rect> uncovered;  // view rectangles that no tile covered (the grid shows there)
    int fromAncestors = 0;        // tiles drawn from a coarser one
};

// `cr` draws in view points with the view's top-left corner at the origin; `scale` is device
// pixels per point, used to pick the level and to meet tile edges on whole pixels.
TileLayerResult drawTileLayer(cairo_t* cr, TileSet& set, const MapCamera& camera, double scale);

}  // namespace zv
