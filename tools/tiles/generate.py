"""Writes the demo tile sets: standard.mbtiles (PNG) and hybrid.mbtiles (JPEG).

Each zoom level is drawn whole over the area it covers and cut into 256-pixel tiles, so labels
and textures run on across tile edges. The area shrinks as the zoom grows, which keeps the pair
small: the site map opens at a span of 0.09 degrees (zoom 12 to 13 at the panel's size) and the
closest look asked for is 0.009 degrees (zoom 15 to 16); the sets hold zoom 10 to 17.
Usage: python3 -m tiles.generate OUTPUT_DIR [LEVEL...]
"""

import os
import sys
from multiprocessing import Pool

import numpy as np
from PIL import Image

import quorin as SITE
from tiles import geo
from zarvello_site.maptiles import canvas, mbtiles

# Metres around the castle that each level covers.
RADIUS = {10: 26000, 11: 20000, 12: 14000, 13: 9000, 14: 5500, 15: 3500, 16: 2000, 17: 1200}

ATTRIBUTION = "\u00a9 Quorin demo maps \u00b7 fictional"


def encode(tile, fmt):
    return canvas.encode(tile, fmt, colours=96, quantize=Image.Quantize.MEDIANCUT, quality=72,
                         progressive=False, subsampling="4:2:0")


def render_level(args):
    style, z = args
    frame = geo.Frame(z, RADIUS[z])
    if style == "standard":
        from tiles import standard
        rgb = canvas.surface_rgb(standard.draw(frame))
        fmt = "png"
    else:
        from tiles import hybrid
        rgb = hybrid.draw(frame)
        fmt = "jpg"
    tiles = []
    for row in range(frame.rows):
        for col in range(frame.cols):
            tile = rgb[row * geo.TILE:(row + 1) * geo.TILE, col * geo.TILE:(col + 1) * geo.TILE]
            y = frame.ty0 + row
            tiles.append((z, frame.tx0 + col, (1 << z) - 1 - y, encode(np.ascontiguousarray(tile), fmt)))
    return style, z, tiles, frame.bounds_degrees()


def write(path, name, fmt, levels, bounds):
    if os.path.exists(path):
        os.remove(path)
    db = mbtiles.create(path)
    zs = sorted(levels)
    meta = [("name", name), ("format", fmt), ("type", "baselayer"), ("version", "1"),
            ("description", "Fictional demo map of the coast around %s" % SITE.NAME),
            ("attribution", ATTRIBUTION), ("minzoom", str(zs[0])), ("maxzoom", str(zs[-1])),
            ("bounds", "%.6f,%.6f,%.6f,%.6f" % bounds),
            ("center", "%s,%s,%d" % (geo.LON0, geo.LAT0, 12))]
    db.executemany("INSERT INTO metadata VALUES (?, ?)", meta)
    for z in zs:
        db.executemany("INSERT INTO tiles VALUES (?, ?, ?, ?)", sorted(levels[z], key=lambda t: t[:3]))
    db.commit()
    db.execute("VACUUM")
    db.close()


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: python3 -m tiles.generate OUTPUT_DIR [LEVEL...]")
    out = sys.argv[1]
    zs = [int(a) for a in sys.argv[2:]] or sorted(RADIUS)
    os.makedirs(out, exist_ok=True)
    jobs = [(style, z) for style in ("standard", "hybrid") for z in zs]
    levels = {"standard": {}, "hybrid": {}}
    bounds = {}
    with Pool(min(3, os.cpu_count() or 1)) as pool:
        for style, z, tiles, b in pool.imap_unordered(render_level, jobs):
            levels[style][z] = tiles
            if z == min(zs):
                bounds[style] = b
            print("%s z%d: %d tiles, %d kB" % (style, z, len(tiles), sum(len(t[3]) for t in tiles) // 1024))
    write(os.path.join(out, "standard.mbtiles"), "Quorin demo map", "png", levels["standard"], bounds["standard"])
    write(os.path.join(out, "hybrid.mbtiles"), "Quorin demo aerial map", "jpg", levels["hybrid"], bounds["hybrid"])
    for f in ("standard.mbtiles", "hybrid.mbtiles"):
        print("%s: %d kB" % (f, os.path.getsize(os.path.join(out, f)) // 1024))


if __name__ == "__main__":
    main()
