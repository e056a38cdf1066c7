#include "platform/map/TileLayer.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/CairoHandles.h"
#include "platform/map/TileSet.h"

namespace zv {
namespace {

// Rounds view coordinates to whole device pixels, so neighbouring tiles meet without a seam.
struct PixelSnap {
    cairo_matrix_t m;
    bool axisAligned;
    explicit PixelSnap(cairo_t* cr) {
        cairo_get_matrix(cr, &m);
        axisAligned = m.xy == 0 && m.yx == 0 && m.xx > 0 && m.yy > 0;
    }
    double x(double v) const { return axisAligned ? (std::round(v * m.xx + m.x0) - m.x0) / m.xx : v; }
    double y(double v) const { return axisAligned ? (std::round(v * m.yy + m.y0) - m.y0) / m.yy : v; }
};

// Paints `source` (its pixel rectangle `from`) into the view rectangle `to`.
void paintTile(cairo_t* cr, cairo_surface_t* source, const Rect& from, const Rect& to) {
    CairoPattern pattern(cairo_pattern_create_for_surface(source));
    cairo_matrix_t m;
    double sx = from.width / to.width, sy = from.height / to.height;
    cairo_matrix_init(&m, sx, 0, 0, sy, from.x - to.x * sx, from.y - to.y * sy);
    cairo_pattern_set_matrix(pattern.get(), &m);
    cairo_pattern_set_filter(pattern.get(), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);
    cairo_set_source(cr, pattern.get());
    cairo_rectangle(cr, to.x, to.y, to.width, to.height);
    cairo_fill(cr);
}

struct Visible {
    TileKey key;      // wrapped into the square
    Rect rect;        // in view points, snapped
    double distance;  // from the view's centre, to ask for the nearest first
};

}  // namespace

int tileLevel(double zoom, double scale, int minZoom, int maxZoom) {
    int level = static_cast<int>(std::lround(zoom + std::log2(std::max(scale, 1e-3))));
    return std::clamp(level, minZoom, std::max(minZoom, maxZoom));
}

TileLayerResult drawTileLayer(cairo_t* cr, TileSet& set, const MapCamera& camera, double scale) {
    TileLayerResult result;
    const TileSetInfo& info = set.info();
    if (set.state() != TileSet::State::Ready || camera.view.width <= 0 || camera.view.height <= 0) {
        result.uncovered.push_back({0, 0, camera.view.width, camera.view.height});
        return result;
    }
    int level = tileLevel(camera.zoom, scale, info.minZoom, info.maxZoom);
    int n = 1 << level;
    double tilePoints = camera.worldSize() / n;
    Point topLeft = camera.worldAt({0, 0}), bottomRight = camera.worldAt({camera.view.width, camera.view.height});
    int x0 = static_cast<int>(std::floor(topLeft.x * n)), x1 = static_cast<int>(std::floor(bottomRight.x * n));
    int y0 = std::max(0, static_cast<int>(std::floor(topLeft.y * n)));
    int y1 = std::min(n - 1, static_cast<int>(std::floor(bottomRight.y * n)));

    PixelSnap snap(cr);
    std::vector<Visible> visible;
    for (int ty = y0; ty <= y1; ++ty) {
        for (int tx = x0; tx <= x1; ++tx) {
            Point origin = camera.viewPointOf({static_cast<double>(tx) / n, static_cast<double>(ty) / n});
            double left = snap.x(origin.x), top = snap.y(origin.y);
            double right = snap.x(origin.x + tilePoints), bottom = snap.y(origin.y + tilePoints);
            int wrapped = ((tx % n) + n) % n;
            double cx = origin.x + tilePoints / 2 - camera.view.width / 2;
            double cy = origin.y + tilePoints / 2 - camera.view.height / 2;
            visible.push_back({{level, wrapped, ty}, {left, top, right - left, bottom - top}, cx * cx + cy * cy});
        }
    }
    std::stable_sort(visible.begin(), visible.end(),
                     [](const Visible& a, const Visible& b) { return a.distance < b.distance; });

    for (const Visible& v : visible) {
        if (const CairoSurface* tile = set.tile(v.key)) {
            cairo_surface_t* s = tile->get();
            paintTile(cr, s,
                      {0, 0, double(cairo_image_surface_get_width(s)), double(cairo_image_surface_get_height(s))},
                      v.rect);
            continue;
        }
        // Not here: ask for it, and meanwhile (or for good, where the set lacks it) show its
        // nearest cached ancestor. Ancestors are asked for only when the tile itself cannot come.
        bool coming = set.pending(v.key) || set.request(v.key);
        bool drawn = false;
        for (int up = 1; up <= level - info.minZoom && !drawn; ++up) {
            TileKey a = v.key.ancestor(up);
            if (const CairoSurface* tile = set.tile(a)) {
                cairo_surface_t* s = tile->get();
                double w = cairo_image_surface_get_width(s) / double(1 << up);
                double h = cairo_image_surface_get_height(s) / double(1 << up);
                Rect from{(v.key.x - (a.x << up)) * w, (v.key.y - (a.y << up)) * h, w, h};
                paintTile(cr, s, from, v.rect);
                ++result.fromAncestors;
                drawn = true;
            } else if (!coming && !set.pending(a)) {
                coming = set.request(a);
            } else if (set.pending(a)) {
                coming = true;
            }
        }
        if (!drawn) result.uncovered.push_back(v.rect);
    }
    // The ring of tiles just beyond the view, asked for once everything in sight has been: a pan then
    // finds what it brings into sight already decoded, or on its way (a 1024-pixel tile costs the
    // worker some 16 ms, a row of them coming into sight at once several frames).
    std::vector<Visible> ring;
    for (int ty = std::max(0, y0 - 1); ty <= std::min(n - 1, y1 + 1); ++ty) {
        for (int tx = x0 - 1; tx <= x1 + 1; ++tx) {
            if (ty >= y0 && ty <= y1 && tx >= x0 && tx <= x1) continue;
            Point origin = camera.viewPointOf({static_cast<double>(tx) / n, static_cast<double>(ty) / n});
            double cx = origin.x + tilePoints / 2 - camera.view.width / 2;
            double cy = origin.y + tilePoints / 2 - camera.view.height / 2;
            ring.push_back({{level, ((tx % n) + n) % n, ty}, {}, cx * cx + cy * cy});
        }
    }
    std::stable_sort(ring.begin(), ring.end(), [](const Visible& a, const Visible& b) { return a.distance < b.distance; });
    for (const Visible& v : ring) set.request(v.key);
    // Above and below the square there is nothing.
    Point top = camera.viewPointOf({0, 0}), bottom = camera.viewPointOf({0, 1});
    if (top.y > 0) result.uncovered.push_back({0, 0, camera.view.width, top.y});
    if (bottom.y < camera.view.height)
        result.uncovered.push_back({0, bottom.y, camera.view.width, camera.view.height - bottom.y});
    return result;
}

}  // namespace zv
