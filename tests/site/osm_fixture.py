"""A small made-up OpenStreetMap extract around a point, written as .osm XML: a village street
grid with houses, a main road and a track, footpaths, a river and a lake, woods, farmland and
a park, place names and a few names in other scripts and with XML's special characters.
`size` multiplies the village's streets (for timing a bigger extract)."""

import math
import random

import numpy as np
from xml.sax.saxutils import quoteattr


class Writer:
    def __init__(self, latitude, longitude):
        self.lat0, self.lon0 = latitude, longitude
        self.m_lat = 111320.0
        self.m_lon = 111320.0 * math.cos(math.radians(latitude))
        self.nodes, self.ways = [], []
        self.next_id = 1

    def node(self, x, y, tags=None):
        """A node x metres east and y metres north of the centre."""
        nid = self.next_id
        self.next_id += 1
        self.nodes.append((nid, self.lat0 + y / self.m_lat, self.lon0 + x / self.m_lon, tags or {}))
        return nid

    def way(self, points, tags, closed=False):
        ids = [self.node(x, y) for x, y in points]
        if closed:
            ids.append(ids[0])
        self.ways.append((self.next_id, ids, tags))
        self.next_id += 1

    def text(self):
        out = ["<?xml version='1.0' encoding='UTF-8'?>", '<osm version="0.6" generator="zarvello tests">']
        for nid, lat, lon, tags in self.nodes:
            if tags:
                out.append('  <node id="%d" version="1" lat="%.7f" lon="%.7f">' % (nid, lat, lon))
                out += ['    <tag k=%s v=%s/>' % (quoteattr(k), quoteattr(v)) for k, v in tags.items()]
                out.append("  </node>")
            else:
                out.append('  <node id="%d" version="1" lat="%.7f" lon="%.7f"/>' % (nid, lat, lon))
        for wid, ids, tags in self.ways:
            out.append('  <way id="%d" version="1">' % wid)
            out += ['    <nd ref="%d"/>' % i for i in ids]
            out += ['    <tag k=%s v=%s/>' % (quoteattr(k), quoteattr(v)) for k, v in tags.items()]
            out.append("  </way>")
        out.append("</osm>")
        return "\n".join(out) + "\n"


def rect(cx, cy, w, h, angle=0.0):
    c, s = math.cos(angle), math.sin(angle)
    return [(cx + dx * c - dy * s, cy + dx * s + dy * c) for dx, dy in
            ((-w / 2, -h / 2), (w / 2, -h / 2), (w / 2, h / 2), (-w / 2, h / 2))]


def blob(cx, cy, r, seed, n=18):
    rng = random.Random(seed)
    return [(cx + r * (0.75 + 0.5 * rng.random()) * math.cos(2 * math.pi * k / n),
             cy + r * (0.75 + 0.5 * rng.random()) * math.sin(2 * math.pi * k / n)) for k in range(n)]


def village(latitude, longitude, size=1):
    w = Writer(latitude, longitude)
    rng = random.Random(7)
    span = 6000 * max(1, size ** 0.5)
    # Farmland and woods far and near, so every zoom has something to show.
    for k, (cx, cy) in enumerate([(-2500, 1800), (-700, 2700), (-1800, -2600), (200, -2400)]):
        w.way(blob(cx, cy, 900, k), {"landuse": "farmland"}, closed=True)
    w.way(blob(900, 700, 420, 11), {"natural": "wood", "name": "Hazel Wood"}, closed=True)
    w.way(blob(-3200, -400, 1300, 12), {"landuse": "forest", "name": "Les Bois & Fôrets"}, closed=True)
    w.way(blob(-700, -900, 260, 13), {"natural": "water", "name": "Loch «Ùr»"}, closed=True)
    w.way(blob(150, -250, 90, 14), {"leisure": "park", "name": "Сад · حديقة"}, closed=True)
    # A river across the whole area.
    w.way([(-span, 1200), (-2000, 900), (-600, 300), (-250, -150), (600, -700), (span, -1300)],
          {"waterway": "river", "name": "Abhainn Mhòr"})
    w.way([(-600, 300), (-900, 1800), (-1100, span)], {"waterway": "stream"})
    # A main road and a secondary one through the village.
    w.way([(-span, -300), (-1500, -200), (0, 0), (1500, 250), (span, 600)],
          {"highway": "primary", "name": "High Road", "ref": "A1"})
    w.way([(0, -span), (-50, -1500), (0, 0), (120, 1500), (300, span)], {"highway": "secondary", "name": "Мостовая"})
    # The sea to the east: a coastline (land on its left, so it runs north) and an island.
    w.way([(1200, -span), (1100, -600), (1500, 0), (1300, 700), (1400, span)], {"natural": "coastline"})
    w.way([(2300 + 250 * math.cos(a), 1800 + 250 * math.sin(a)) for a in np.linspace(0, 2 * math.pi, 13)[:-1]],
          {"natural": "coastline"}, closed=True)
    # A motorway whose only nodes lie far outside any area the tiles cover.
    w.way([(-40000, -450), (40000, -450)], {"highway": "motorway", "name": "M9"})
    # Streets, houses and a residential area; `size` grows the grid.
    n = 4 * max(1, int(size ** 0.5))
    step = 120
    half = n * step / 2
    w.way([(-half, -half), (half, -half), (half, half), (-half, half)], {"landuse": "residential"}, closed=True)
    for i in range(n + 1):
        x = -half + i * step
        w.way([(x, -half), (x, half)], {"highway": "residential", "name": "Rue \"%d\" <Est>" % i})
        w.way([(-half, x), (half, x)], {"highway": "residential" if i % 2 else "tertiary", "name": "%d Lane" % i})
    for i in range(n):
        for j in range(n):
            cx, cy = -half + (i + 0.5) * step, -half + (j + 0.5) * step
            for dx in (-30, 30):
                for dy in (-30, 30):
                    if rng.random() < 0.8:
                        w.way(rect(cx + dx, cy + dy, rng.uniform(12, 22), rng.uniform(9, 16)), {"building": "yes"},
                              closed=True)
    w.way(rect(40, 60, 40, 26, 0.3), {"building": "church", "name": "St Aidan's"}, closed=True)
    w.way([(half, -half), (900, -600), (1600, -400), (2600, 200)], {"highway": "track"})
    w.way([(-half, half), (-500, 600), (-900, 900), (-1500, 1200)], {"highway": "footway", "name": "Kirk Path"})
    w.way([(0, 0), (300, 250), (600, 650)], {"highway": "path"})
    w.way([(-span, 2800), (span, 2600)], {"railway": "rail"})
    w.node(0, 40, {"place": "village", "name": "Zarvello"})
    w.node(2300, 1800, {"place": "hamlet", "name": "東村"})
    w.node(-2600, -2100, {"place": "town", "name": "Ardmore"})
    w.node(200, -120, {"tourism": "museum", "name": "Museum"})
    return w.text()


if __name__ == "__main__":
    import sys
    lat, lon = float(sys.argv[1]), float(sys.argv[2])
    size = int(sys.argv[4]) if len(sys.argv) > 4 else 1
    with open(sys.argv[3], "w", encoding="utf-8") as f:
        f.write(village(lat, lon, size))
