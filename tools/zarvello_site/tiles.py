"""zarvello-site tiles DIR --osm EXTRACT [--aerial IMAGE] [--radius METRES]

Draws the site's own map tiles into DIR/tiles/, the folder the app looks in before its default
tiles: standard.mbtiles (PNG) from OpenStreetMap data, and with --aerial hybrid.mbtiles (JPEG),
the picture reprojected to Web Mercator with the roads and names over it. Nothing is fetched:
everything comes from the files named.

The area: zoom 18 covers RADIUS metres (default 1000) each way from the point COORD.txt names,
and each zoom out reaches sqrt(2) times as far, so zoom 12 covers 8 x RADIUS (8 km), more than
the site map's opening view. Each level thus holds about half the tiles of the one above it.
"""

import argparse
import gc
import math
import os
import re
import struct
import sys
import time
from multiprocessing import get_context

import cairo
import numpy as np
from PIL import Image

from zarvello_site.maptiles import canvas, mercator
from zarvello_site.maptiles.mercator import TILE

# PROJ's own contexts (libgeotiff's) print their errors on standard error ("unit of measure not found"
# for a damaged picture); what matters comes back through GDAL as the tool's refusal. Set before any
# context is made; a PROJ_DEBUG of the author's own is kept.
os.environ.setdefault("PROJ_DEBUG", "0")

ATTRIBUTION = "\u00a9 OpenStreetMap contributors"
ZOOMS = range(12, 19)
BLOCK = 8  # tiles a side drawn at once
DEFAULT_RADIUS = 1000.0
COORD_NUMBER = re.compile(r"[ \t\n\v\f\r]*([+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?)")

# Set before the workers start; they inherit it.
_job = {}


class Failure(Exception):
    pass


def float_value(text):
    """A leading decimal number in single precision, 0 when there is none (as the app reads it)."""
    m = COORD_NUMBER.match(text)
    value = float(m.group(1)) if m else 0.0
    if not math.isfinite(value) or abs(value) > 3.4e38:
        return 0.0
    return struct.unpack("f", struct.pack("f", value))[0]


def site_position(bundle):
    path = os.path.join(bundle, "COORD.txt")
    try:
        with open(path, "rb") as f:
            raw = f.read(4096)
    except OSError as e:
        raise Failure("cannot read %s: %s" % (path, e.strerror))
    text = raw.decode("latin-1")
    if text.startswith("\u00ef\u00bb\u00bf"):
        text = text[3:]
    lines = text.split("\r\n")
    if len(lines) < 2:
        raise Failure("%s needs the latitude and the longitude on two lines (ended by CR LF)" % path)
    latitude, longitude = float_value(lines[0]), float_value(lines[1])
    if not (-85 <= latitude <= 85 and -180 <= longitude <= 180):
        raise Failure("%s names %.6f, %.6f, which is off the map" % (path, latitude, longitude))
    return latitude, longitude


def radius_at(z, radius):
    return radius * 2 ** ((max(ZOOMS) - z) / 2)


def blocks(area, z):
    x0, y0, x1, y1 = area.tiles(z)
    for by in range(y0, y1 + 1, BLOCK):
        for bx in range(x0, x1 + 1, BLOCK):
            yield bx, by, min(x1, bx + BLOCK - 1), min(y1, by + BLOCK - 1)


def encode(rgb, fmt):
    return canvas.encode(rgb, fmt, colours=128, quantize=Image.Quantize.FASTOCTREE, quality=80)


def render_block(task):
    look_name, z, (bx0, by0, bx1, by1) = task
    level = _job["levels"][look_name, z]
    window = (bx0 * TILE, by0 * TILE, (bx1 + 1) * TILE, (by1 + 1) * TILE)
    width, height = window[2] - window[0], window[3] - window[1]
    surface = cairo.ImageSurface(cairo.FORMAT_RGB24, width, height)
    ctx = canvas.new_context(surface)
    ctx.translate(-window[0], -window[1])
    background = None
    if look_name == "hybrid":
        background, _keep = _job["aerial"].block(z, window)
    level.draw(ctx, window, background)
    rgb = canvas.surface_rgb(surface)
    fmt = "jpg" if look_name == "hybrid" else "png"
    out = []
    for ty in range(by0, by1 + 1):
        for tx in range(bx0, bx1 + 1):
            r, c = (ty - by0) * TILE, (tx - bx0) * TILE
            out.append((z, tx, ty, encode(np.ascontiguousarray(rgb[r:r + TILE, c:c + TILE]), fmt)))
    return look_name, out


def parse(argv):
    p = argparse.ArgumentParser(
        prog="zarvello-site tiles",
        description="Draw the site's own map tiles from OpenStreetMap data, offline, into DIR/tiles/.",
        epilog="Zoom 18 covers RADIUS metres each way from the site; each zoom out sqrt(2) times as far "
               "(zoom 12: 8 x RADIUS). The maps carry the attribution '%s'." % ATTRIBUTION)
    p.add_argument("bundle", metavar="DIR", help="the site bundle (its COORD.txt gives the centre)")
    p.add_argument("--osm", metavar="EXTRACT", required=True,
                   help="OpenStreetMap data of the area: .osm.pbf or .osm (XML)")
    p.add_argument("--aerial", metavar="IMAGE",
                   help="a georeferenced picture (GeoTIFF or any raster GDAL reads) for hybrid.mbtiles")
    p.add_argument("--radius", metavar="METRES", type=float, default=DEFAULT_RADIUS,
                   help="how far zoom 18 reaches from the site (default %(default)g; at most 20000)")
    p.add_argument("--out", metavar="FOLDER", help="write the tiles here instead of DIR/tiles/")
    p.add_argument("--jobs", metavar="N", type=int, default=min(4, os.cpu_count() or 1),
                   help="processes drawing at once (default %(default)s)")
    args = p.parse_args(argv)
    if not 10 <= args.radius <= 20000:
        p.error("--radius must be from 10 to 20000 metres")
    if args.jobs < 1:
        p.error("--jobs must be at least 1")
    return args


def run(args, log):
    from zarvello_site.maptiles import aerial as aerial_mod
    from zarvello_site.maptiles import draw, mbtiles, osm, style

    if not os.path.isdir(args.bundle):
        raise Failure("no bundle folder at %s" % args.bundle)
    latitude, longitude = site_position(args.bundle)
    out = args.out or os.path.join(args.bundle, "tiles")
    if not os.path.isfile(args.osm):
        raise Failure("no OpenStreetMap file at %s" % args.osm)
    areas = {z: mercator.Area(latitude, longitude, radius_at(z, args.radius)) for z in ZOOMS}
    widest = areas[min(ZOOMS)]
    started = time.monotonic()
    # Everything the widest level's whole tiles show, and a little more for lines reaching in.
    x0, y0, x1, y1 = widest.tiles(min(ZOOMS))
    west, north = mercator.lonlat((x0 * TILE, y0 * TILE), min(ZOOMS))
    east, south = mercator.lonlat(((x1 + 1) * TILE, (y1 + 1) * TILE), min(ZOOMS))
    margin = 0.02 * (east - west)
    try:
        data = osm.read(args.osm, (west - margin, south - margin, east + margin, north + margin))
    except osm.OsmError as e:
        raise Failure(str(e))
    if not data:
        raise Failure("%s holds nothing that the map draws within %.0f m of the site (%.5f, %.5f): "
                      "is it an extract of this place?" % (args.osm, radius_at(min(ZOOMS), args.radius),
                                                         latitude, longitude))
    log("read %d areas, %d lines, %d names from %s in %.1f s" % (len(data.areas), len(data.lines),
                                                               len(data.places), args.osm,
                                                               time.monotonic() - started))
    looks = ["standard"]
    if args.aerial:
        try:
            _job["aerial"] = aerial_mod.Aerial(args.aerial, max(ZOOMS))
        except aerial_mod.AerialError as e:
            raise Failure(str(e))
        if not _job["aerial"].overlaps(widest.west, widest.south, widest.east, widest.north):
            raise Failure("the aerial picture %s lies nowhere near the site (%.5f, %.5f)" %
                          (args.aerial, latitude, longitude))
        looks.append("hybrid")
    _job["levels"] = {(name, z): draw.Level(data, z, areas[z].tiles(z), style.Look(name))
                      for name in looks for z in ZOOMS}

    os.makedirs(out, exist_ok=True)
    files = {
        "standard": ("standard.mbtiles", "png", "Map of the site"),
        "hybrid": ("hybrid.mbtiles", "jpg", "Aerial map of the site"),
    }
    description = "Drawn from OpenStreetMap data around %.5f, %.5f" % (latitude, longitude)
    writers = {name: mbtiles.Writer(os.path.join(out, files[name][0]), files[name][2], files[name][1],
                                    ATTRIBUTION, description) for name in looks}
    tasks = [(name, z, b) for name in looks for z in ZOOMS for b in blocks(areas[z], z)]
    total = sum((b[2] - b[0] + 1) * (b[3] - b[1] + 1) for _, _, b in tasks)
    log("drawing %d tiles (%s), zoom 18 reaching %.0f m and zoom 12 %.0f m from %.5f, %.5f, into %s" %
        (total, " and ".join(files[n][0] for n in looks), args.radius, radius_at(min(ZOOMS), args.radius),
         latitude, longitude, out))
    try:
        count = 0
        if args.jobs == 1:
            results = map(render_block, tasks)
            for name, tiles in results:
                for t in tiles:
                    writers[name].add(*t)
                count += len(tiles)
        else:
            with get_context("fork").Pool(args.jobs) as pool:
                for name, tiles in pool.imap_unordered(render_block, tasks):
                    for t in tiles:
                        writers[name].add(*t)
                    count += len(tiles)
        bounds = (widest.west, widest.south, widest.east, widest.north)
        for w in writers.values():
            w.finish(bounds, (longitude, latitude, 14))
    except aerial_mod.AerialError as e:
        for w in writers.values():
            w.abandon()
        raise Failure(str(e))
    except BaseException:
        for w in writers.values():
            w.abandon()
        raise
    for name in looks:
        path = os.path.join(out, files[name][0])
        log("%s: %d kB" % (path, os.path.getsize(path) // 1024))
    log("%d tiles, zoom %d to %d, in %.1f s" % (count, min(ZOOMS), max(ZOOMS), time.monotonic() - started))


class LibraryNotes:
    """GDAL's warnings (an unclosed ring where an extract was cut, an odd tag in a TIFF) said in the
    tool's log, each once, instead of on standard error, which holds only the tool's own line when it
    fails. Its errors raise and become that line."""

    LIMIT = 5

    def __init__(self, log):
        self.log, self.seen = log, set()

    def __call__(self, level, number, message):
        from osgeo import gdal

        if level != gdal.CE_Warning:
            return
        key = re.sub(r"\d+", "N", message)
        if key in self.seen:
            return
        self.seen.add(key)
        if len(self.seen) <= self.LIMIT:
            self.log("GDAL: %s" % " ".join(message.split()))
        elif len(self.seen) == self.LIMIT + 1:
            self.log("GDAL: (more notes left out)")


def main(argv):
    from osgeo import gdal

    args = parse(argv)
    def log(line):
        # Names from the files (GDAL's words on a damaged one) may hold bytes that are no text.
        print(line.encode("utf-8", "backslashreplace").decode("utf-8"), flush=True)

    notes = LibraryNotes(log)
    # Also as the handler under every pushed one: some of the bindings' calls (a band's colour table)
    # report what the library says there, which would otherwise print it on standard error.
    gdal.SetErrorHandler(notes)
    gdal.PushErrorHandler(notes)
    try:
        run(args, log)
    except Failure as e:
        print("zarvello-site tiles: %s" % e, file=sys.stderr)
        return 1
    except KeyboardInterrupt:
        return 130
    finally:
        # The pictures closed while GDAL's words still go to the log: closing a damaged one talks too.
        _job.clear()
        gc.collect()
        gdal.PopErrorHandler()
        gdal.SetErrorHandler("CPLDefaultErrorHandler")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
