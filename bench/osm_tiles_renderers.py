#!/usr/bin/python3
"""The two ways to draw a site's tiles from OpenStreetMap data, side by side on one extract:
our cairo painter fed by OGR (what zarvello-site tiles uses) and Mapnik with a style of the same
classes reading the data through its OGR plugin from a GeoPackage converted once. Each draws
the same blocks of 8 x 8 tiles of zoom 12 to 18 around the same point and encodes them as 8-bit
PNG; reading, drawing and encoding are timed apart, the two taking turns, best of three.
Needs python3-mapnik (not installed by setup.sh; only this comparison uses it).
Usage: bench/osm_tiles_renderers.py [SIZE]   (SIZE grows the made-up village; default 100)"""

import os
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(HERE, "..", "tools"), os.path.join(HERE, "..", "tests", "site")]

import cairo  # noqa: E402
import mapnik  # noqa: E402
import numpy as np  # noqa: E402
from osgeo import gdal  # noqa: E402

import osm_fixture  # noqa: E402
from zarvello_site import tiles as T  # noqa: E402
from zarvello_site.maptiles import canvas, draw, mercator, osm, style  # noqa: E402
from zarvello_site.maptiles.mercator import TILE  # noqa: E402

LAT, LON = 47.376887, 8.541694
MERC = "+proj=merc +a=6378137 +b=6378137 +lat_ts=0 +lon_0=0 +x_0=0 +y_0=0 +k=1 +units=m +nadgrids=@null +no_defs"
gdal.UseExceptions()

STYLE = """<Map srs="%(srs)s" background-color="#f2efe9">
<Style name="areas">
 <Rule><Filter>[landuse]='residential'</Filter><PolygonSymbolizer fill="#e6e1db"/></Rule>
 <Rule><Filter>[landuse]='farmland'</Filter><PolygonSymbolizer fill="#eef0d5"/></Rule>
 <Rule><Filter>[natural]='wood' or [landuse]='forest'</Filter><PolygonSymbolizer fill="#b8d8a0"/></Rule>
 <Rule><Filter>[natural]='water'</Filter><PolygonSymbolizer fill="#aad3df"/></Rule>
 <Rule><Filter>[leisure]='park'</Filter><PolygonSymbolizer fill="#c9e8b0"/></Rule>
 <Rule><Filter>[building]!='' and [building]!=null</Filter><MaxScaleDenominator>35000</MaxScaleDenominator>
  <PolygonSymbolizer fill="#d9d0c9"/><LineSymbolizer stroke="#c2b5a9" stroke-width="0.6"/></Rule>
</Style>
<Style name="casing">
 <Rule><Filter>[highway]='primary'</Filter><LineSymbolizer stroke="#c0954d" stroke-width="7" stroke-linecap="round"/></Rule>
 <Rule><Filter>[highway]='secondary'</Filter><LineSymbolizer stroke="#a4a86a" stroke-width="6" stroke-linecap="round"/></Rule>
 <Rule><Filter>[highway]='residential' or [highway]='tertiary'</Filter>
  <LineSymbolizer stroke="#c4bcb3" stroke-width="5" stroke-linecap="round"/></Rule>
</Style>
<Style name="lines">
 <Rule><Filter>[waterway]='river'</Filter><LineSymbolizer stroke="#aad3df" stroke-width="4"/></Rule>
 <Rule><Filter>[waterway]='stream'</Filter><LineSymbolizer stroke="#aad3df" stroke-width="1.2"/></Rule>
 <Rule><Filter>[highway]='footway' or [highway]='path'</Filter>
  <LineSymbolizer stroke="#fa8072" stroke-width="1.2" stroke-dasharray="3,2.5"/></Rule>
 <Rule><Filter>[highway]='track'</Filter><LineSymbolizer stroke="#a0764f" stroke-width="1.5" stroke-dasharray="6,3"/></Rule>
 <Rule><Filter>[highway]='primary'</Filter><LineSymbolizer stroke="#fcd6a4" stroke-width="5.5" stroke-linecap="round"/></Rule>
 <Rule><Filter>[highway]='secondary'</Filter><LineSymbolizer stroke="#f7fabf" stroke-width="4.5" stroke-linecap="round"/></Rule>
 <Rule><Filter>[highway]='residential' or [highway]='tertiary'</Filter>
  <LineSymbolizer stroke="#ffffff" stroke-width="3.5" stroke-linecap="round"/></Rule>
 <Rule><Filter>[railway]='rail'</Filter><LineSymbolizer stroke="#707070" stroke-width="1.5"/></Rule>
</Style>
<Style name="roadnames"><Rule><MaxScaleDenominator>20000</MaxScaleDenominator>
 <TextSymbolizer face-name="DejaVu Sans Book" size="10" fill="#333" halo-radius="1.5" placement="line">[name]</TextSymbolizer>
</Rule></Style>
<Style name="places"><Rule>
 <TextSymbolizer face-name="DejaVu Sans Bold" size="12" fill="#333" halo-radius="1.5">[name]</TextSymbolizer>
</Rule></Style>
<Layer name="areas" srs="%(srs)s"><StyleName>areas</StyleName>%(ds_areas)s</Layer>
<Layer name="lines" srs="%(srs)s"><StyleName>casing</StyleName><StyleName>lines</StyleName>%(ds_lines)s</Layer>
<Layer name="names" srs="%(srs)s"><StyleName>roadnames</StyleName>%(ds_lines)s</Layer>
<Layer name="places" srs="%(srs)s"><StyleName>places</StyleName>%(ds_points)s</Layer>
</Map>"""


def datasource(path, layer):
    return ('<Datasource><Parameter name="type">ogr</Parameter><Parameter name="file">%s</Parameter>'
            '<Parameter name="layer">%s</Parameter></Datasource>' % (path, layer))


def png8(rgb):
    return len(T.encode(rgb, "png"))


def blocks():
    for z in T.ZOOMS:
        area = mercator.Area(LAT, LON, T.radius_at(z, T.DEFAULT_RADIUS))
        for b in T.blocks(area, z):
            yield z, area, b


def tiles_of(rgb, b):
    bx0, by0, bx1, by1 = b
    for ty in range(by1 - by0 + 1):
        for tx in range(bx1 - bx0 + 1):
            yield np.ascontiguousarray(rgb[ty * TILE:(ty + 1) * TILE, tx * TILE:(tx + 1) * TILE])


def drawn_and_encoded(draw_block):
    """Every block drawn by draw_block(z, b), an RGB array, and cut into PNG tiles: the seconds
    each step took, the bytes and the tiles."""
    drawing = encoding = 0.0
    size = count = 0
    for z, _, b in blocks():
        t = time.monotonic()
        rgb = draw_block(z, b)
        drawing += time.monotonic() - t
        t = time.monotonic()
        for tile in tiles_of(rgb, b):
            size += png8(tile)
            count += 1
        encoding += time.monotonic() - t
    return drawing, encoding, size, count


def ours(extract):
    t = time.monotonic()
    area = mercator.Area(LAT, LON, T.radius_at(12, T.DEFAULT_RADIUS))
    data = osm.read(extract, (area.west - 0.05, area.south - 0.05, area.east + 0.05, area.north + 0.05))
    levels = {z: draw.Level(data, z, mercator.Area(LAT, LON, T.radius_at(z, T.DEFAULT_RADIUS)).tiles(z),
                            style.Look("standard")) for z in T.ZOOMS}
    read = time.monotonic() - t

    def draw_block(z, b):
        window = (b[0] * TILE, b[1] * TILE, (b[2] + 1) * TILE, (b[3] + 1) * TILE)
        surface = cairo.ImageSurface(cairo.FORMAT_RGB24, window[2] - window[0], window[3] - window[1])
        ctx = canvas.new_context(surface)
        ctx.translate(-window[0], -window[1])
        levels[z].draw(ctx, window)
        return canvas.surface_rgb(surface)

    return (read,) + drawn_and_encoded(draw_block)


def with_mapnik(extract, folder):
    t = time.monotonic()
    gpkg = os.path.join(folder, "data.gpkg")
    if os.path.exists(gpkg):
        os.remove(gpkg)
    gdal.VectorTranslate(gpkg, extract, format="GPKG", dstSRS="EPSG:3857", layers=["points", "lines", "multipolygons"])
    mapnik.register_fonts("/usr/share/fonts/truetype/dejavu")
    m = mapnik.Map(TILE * T.BLOCK, TILE * T.BLOCK)
    mapnik.load_map_from_string(m, STYLE % dict(srs=MERC, ds_areas=datasource(gpkg, "multipolygons"),
                                                ds_lines=datasource(gpkg, "lines"),
                                                ds_points=datasource(gpkg, "points")))
    m.buffer_size = 64
    read = time.monotonic() - t

    def draw_block(z, b):
        w, h = (b[2] - b[0] + 1) * TILE, (b[3] - b[1] + 1) * TILE
        m.resize(w, h)
        x0, y1 = mercator.mercator_metres((b[0] * TILE, b[1] * TILE), z)
        x1, y0 = mercator.mercator_metres(((b[2] + 1) * TILE, (b[3] + 1) * TILE), z)
        m.zoom_to_box(mapnik.Box2d(x0, y0, x1, y1))
        im = mapnik.Image(w, h)
        mapnik.render(m, im)
        return np.frombuffer(im.tostring(), dtype=np.uint8).reshape(h, w, 4)[:, :, :3]

    return (read,) + drawn_and_encoded(draw_block)


def main():
    size = int(sys.argv[1]) if len(sys.argv) > 1 else 100
    with tempfile.TemporaryDirectory() as folder:
        extract = os.path.join(folder, "village.osm")
        with open(extract, "w", encoding="utf-8") as f:
            f.write(osm_fixture.village(LAT, LON, size))
        best = {}
        for _ in range(3):
            for name, run in (("cairo + OGR", lambda: ours(extract)), ("Mapnik", lambda: with_mapnik(extract, folder))):
                r = run()
                best[name] = r if name not in best else tuple(min(a, b) for a, b in zip(best[name][:3], r[:3])) + r[3:]
        print("%-12s %8s %8s %8s %8s %10s" % ("", "read s", "draw s", "encode s", "tiles", "PNG kB"))
        for name, (read, drawing, encoding, size_, count) in best.items():
            print("%-12s %8.2f %8.2f %8.2f %8d %10d" % (name, read, drawing, encoding, count, size_ // 1024))


if __name__ == "__main__":
    main()
