#!/usr/bin/python3
# Writes the seeds of tiles_fuzz (the site tool's tile maker): small OpenStreetMap extracts around the
# fuzzer's site, as XML and as PBF with uncompressed blocks (so that byte mutations reach the
# protobuf structure, not only zlib's checks), and small aerial GeoTIFFs of each kind the tool takes:
# RGB in UTM, grey 16-bit in degrees, paletted, RGBA. Usage: make_tiles_seeds.py FOLDER
import math
import os
import subprocess
import sys
import tempfile

import numpy as np
from osgeo import gdal, osr

gdal.UseExceptions()

# The fuzzer's site (its COORD.txt); every seed lies around it.
LAT, LON = 47.376887, 8.541694


def metres(x, y):
    return LAT + y / 111320.0, LON + x / (111320.0 * math.cos(math.radians(LAT)))


class Extract:
    def __init__(self):
        self.nodes, self.ways, self.relations, self.next = [], [], [], 1

    def node(self, x, y, tags=None):
        nid, (lat, lon) = self.next, metres(x, y)
        self.next += 1
        self.nodes.append((nid, lat, lon, tags or {}))
        return nid

    def way(self, points, tags, closed=False):
        ids = [self.node(x, y) for x, y in points]
        if closed:
            ids.append(ids[0])
        wid = self.next
        self.next += 1
        self.ways.append((wid, ids, tags))
        return wid

    def relation(self, members, tags):
        rid = self.next
        self.next += 1
        self.relations.append((rid, members, tags))
        return rid

    def xml(self):
        def tags(t):
            return "".join('<tag k="%s" v="%s"/>' % (k, v) for k, v in t.items())
        out = ["<?xml version='1.0' encoding='UTF-8'?>", '<osm version="0.6" generator="zarvello seeds">']
        for nid, lat, lon, t in self.nodes:
            out.append('<node id="%d" version="1" lat="%.7f" lon="%.7f">%s</node>' % (nid, lat, lon, tags(t)))
        for wid, ids, t in self.ways:
            out.append('<way id="%d" version="1">%s%s</way>' % (wid, "".join('<nd ref="%d"/>' % i for i in ids), tags(t)))
        for rid, members, t in self.relations:
            m = "".join('<member type="way" ref="%d" role="%s"/>' % (ref, role) for ref, role in members)
            out.append('<relation id="%d" version="1">%s%s</relation>' % (rid, m, tags(t)))
        out.append("</osm>")
        return "\n".join(out) + "\n"


def square(cx, cy, r):
    return [(cx - r, cy - r), (cx + r, cy - r), (cx + r, cy + r), (cx - r, cy + r)]


def village():
    e = Extract()
    e.way([(-300, 0), (0, 5), (300, 20)], {"highway": "primary", "name": "High Road", "layer": "1", "bridge": "yes"})
    e.way([(0, -300), (0, 300)], {"highway": "residential", "name": "Rue &quot;1&quot; &lt;Est&gt;"})
    e.way([(-200, -150), (200, -120)], {"waterway": "river", "name": "Abhainn"})
    e.way([(-250, 200), (250, 210)], {"railway": "rail"})
    e.way(square(40, 40, 12), {"building": "yes"}, closed=True)
    e.way(square(-60, 60, 50), {"landuse": "residential"}, closed=True)
    outer = e.way(square(-80, -60, 40), {}, closed=True)
    inner = e.way(square(-80, -60, 10), {}, closed=True)
    e.relation([(outer, "outer"), (inner, "inner")], {"type": "multipolygon", "leisure": "park", "name": "Сад · حديقة"})
    e.node(5, 8, {"place": "village", "name": "Zarvello"})
    e.node(20, -10, {"tourism": "museum", "name": "Museum"})
    return e


def coast():
    e = Extract()
    e.way([(80, -400), (60, 0), (90, 400)], {"natural": "coastline"})
    e.way([(200 + 40 * math.cos(a), 40 * math.sin(a)) for a in np.linspace(0, 2 * math.pi, 9)[:-1]],
          {"natural": "coastline"}, closed=True)
    e.way([(-100, -20), (40, 10)], {"highway": "track"})
    e.node(210, 0, {"place": "islet", "name": "Eilean"})
    return e


def aerial(path, bands, dtype, srs_code, palette=False):
    srs = osr.SpatialReference()
    srs.ImportFromEPSG(srs_code)
    size = 24
    if srs_code == 4326:
        transform = (LON - 0.004, 0.008 / size, 0, LAT + 0.003, 0, -0.006 / size)
    else:
        wgs = osr.SpatialReference()
        wgs.ImportFromEPSG(4326)
        wgs.SetAxisMappingStrategy(osr.OAMS_TRADITIONAL_GIS_ORDER)
        x, y, _ = osr.CoordinateTransformation(wgs, srs).TransformPoint(LON, LAT)
        transform = (x - 300, 600 / size, 0, y + 300, 0, -600 / size)
    options = ["ALPHA=YES"] if bands == 4 else []
    ds = gdal.GetDriverByName("GTiff").Create(path, size, size, bands, dtype, options)
    ds.SetProjection(srs.ExportToWkt())
    ds.SetGeoTransform(transform)
    yy, xx = np.mgrid[0:size, 0:size]
    top = 255 if dtype == gdal.GDT_Byte else 4000
    for b in range(1, bands + 1):
        values = (xx * 7 + yy * 3 * b) % top if b < 4 else np.full((size, size), 255)
        ds.GetRasterBand(b).WriteArray(values.astype(np.float64))
    if palette:
        table = gdal.ColorTable()
        for i in range(256):
            table.SetColorEntry(i, (i, 255 - i, (i * 3) % 256, 255))
        ds.GetRasterBand(1).SetRasterColorTable(table)
    ds = None


def main(folder):
    os.makedirs(folder, exist_ok=True)
    for name, extract in (("village", village()), ("coast", coast())):
        xml = os.path.join(folder, name + ".osm")
        with open(xml, "w", encoding="utf-8") as f:
            f.write(extract.xml())
        pbf = os.path.join(folder, name + ".osm.pbf")
        subprocess.run(["osmium", "cat", "--overwrite", "-o", pbf, "-f", "pbf,pbf_compression=none", xml], check=True)
    aerial(os.path.join(folder, "rgb_utm.tif"), 3, gdal.GDT_Byte, 32632)
    aerial(os.path.join(folder, "grey16_degrees.tif"), 1, gdal.GDT_UInt16, 4326)
    aerial(os.path.join(folder, "paletted.tif"), 1, gdal.GDT_Byte, 4326, palette=True)
    aerial(os.path.join(folder, "rgba_mercator.tif"), 4, gdal.GDT_Byte, 3857)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                           "corpus", "tiles_fuzz"))
