"""zarvello-site tiles on a made-up extract: the tiles cover the site at every zoom, show the
data (no level of plain colour), carry the attribution, read the same from .osm and .osm.pbf,
lay an aerial picture under the hybrid map; bad input is refused with a message; and the app
finds the bundle's own tiles and draws them on its site map.
Usage: tiles_test.py TOOLS_DIR ZARVELLO DEMO_BUNDLE WORK_DIR"""

import io
import math
import os
import shutil
import sqlite3
import subprocess
import sys
import unittest

import numpy as np
from osgeo import gdal, osr
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import osm_fixture  # noqa: E402

TOOLS, ZARVELLO, DEMO, WORK = sys.argv[1:5]
LAT, LON = 47.376887, 8.541694
RADIUS = "350"
ATTRIBUTION = "\u00a9 OpenStreetMap contributors"
gdal.UseExceptions()


def tiles_command(*args):
    env = dict(os.environ, PYTHONPATH=TOOLS, PYTHONDONTWRITEBYTECODE="1")
    return subprocess.run([sys.executable, "-m", "zarvello_site", "tiles", *args], env=env, capture_output=True,
                          text=True, timeout=600)


def tile_of(lat, lon, z):
    n = 2 ** z
    s = math.sin(math.radians(lat))
    return int((lon / 360 + 0.5) * n), int((0.5 - math.log((1 + s) / (1 - s)) / (4 * math.pi)) * n)


def write_aerial(path):
    """A 1.6 km square picture in UTM zone 32 (so it must be reprojected), stripes and noise."""
    utm = osr.SpatialReference()
    utm.ImportFromEPSG(32632)
    wgs = osr.SpatialReference()
    wgs.ImportFromEPSG(4326)
    wgs.SetAxisMappingStrategy(osr.OAMS_TRADITIONAL_GIS_ORDER)
    x, y, _ = osr.CoordinateTransformation(wgs, utm).TransformPoint(LON, LAT)
    size = 800
    ds = gdal.GetDriverByName("GTiff").Create(path, size, size, 3, gdal.GDT_Byte)
    ds.SetProjection(utm.ExportToWkt())
    ds.SetGeoTransform((x - 800, 2.0, 0, y + 800, 0, -2.0))
    rng = np.random.RandomState(3)
    yy, xx = np.mgrid[0:size, 0:size]
    for band, base in zip((1, 2, 3), (70, 110, 60)):
        v = base + 40 * np.sin(xx / 23.0 + band) * np.cos(yy / 31.0) + rng.randint(0, 30, (size, size))
        ds.GetRasterBand(band).WriteArray(np.clip(v, 0, 255).astype(np.uint8))
    ds = None


def read_set(path):
    db = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
    meta = dict(db.execute("select name, value from metadata"))
    tiles = {(z, x, (1 << z) - 1 - row): data for z, x, row, data in
             db.execute("select zoom_level, tile_column, tile_row, tile_data from tiles")}
    db.close()
    return meta, tiles


class Tiles(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        shutil.rmtree(WORK, ignore_errors=True)
        os.makedirs(WORK)
        cls.bundle = os.path.join(WORK, "site")
        shutil.copytree(DEMO, cls.bundle)
        with open(os.path.join(cls.bundle, "COORD.txt"), "w", newline="") as f:
            f.write("%.6f\r\n%.6f" % (LAT, LON))
        cls.osm = os.path.join(WORK, "village.osm")
        with open(cls.osm, "w", encoding="utf-8") as f:
            f.write(osm_fixture.village(LAT, LON))
        cls.pbf = os.path.join(WORK, "village.osm.pbf")
        subprocess.run(["osmium", "cat", "--no-progress", "-o", cls.pbf, cls.osm], check=True)
        cls.aerial = os.path.join(WORK, "aerial.tif")
        write_aerial(cls.aerial)
        done = tiles_command(cls.bundle, "--osm", cls.pbf, "--aerial", cls.aerial, "--radius", RADIUS, "--jobs", "2")
        if done.returncode != 0:
            raise AssertionError("tiles failed: %s%s" % (done.stdout, done.stderr))
        cls.standard = read_set(os.path.join(cls.bundle, "tiles", "standard.mbtiles"))
        cls.hybrid = read_set(os.path.join(cls.bundle, "tiles", "hybrid.mbtiles"))

    def test_every_zoom_covers_the_site_with_drawn_tiles(self):
        for (meta, tiles), fmt in ((self.standard, "PNG"), (self.hybrid, "JPEG")):
            self.assertEqual(meta["attribution"], ATTRIBUTION)
            self.assertEqual((meta["minzoom"], meta["maxzoom"]), ("12", "18"))
            west, south, east, north = map(float, meta["bounds"].split(","))
            self.assertTrue(west < LON < east and south < LAT < north)
            for z in range(12, 19):
                with self.subTest(format=fmt, zoom=z):
                    # The site and the ground its zoom reaches, each way.
                    reach = float(RADIUS) * 2 ** ((18 - z) / 2)
                    dlat = reach / 111320.0
                    dlon = dlat / math.cos(math.radians(LAT))
                    for lat in (LAT - dlat, LAT, LAT + dlat):
                        for lon in (LON - dlon, LON, LON + dlon):
                            self.assertTrue((z, *tile_of(lat, lon, z)) in tiles, "no tile at %f, %f" % (lat, lon))
                    x, y = tile_of(LAT, LON, z)
                    img = Image.open(io.BytesIO(tiles[z, x, y]))
                    self.assertEqual((img.format, img.size), (fmt, (256, 256)))
                    colours = np.asarray(img.convert("RGB")).reshape(-1, 3)
                    self.assertGreater(len(np.unique(colours, axis=0)), 8, "a plain tile where the site is")

    def test_the_area_is_bounded(self):
        # zoom 18 reaches the radius and no further than the tiles it takes
        x0 = min(k[1] for k in self.standard[1] if k[0] == 18)
        x1 = max(k[1] for k in self.standard[1] if k[0] == 18)
        metres = (x1 - x0 + 1) * 40075016.686 * math.cos(math.radians(LAT)) / 2 ** 18
        self.assertGreaterEqual(metres, 2 * float(RADIUS))
        self.assertLess(metres, 2 * float(RADIUS) + 2 * 40075016.686 * math.cos(math.radians(LAT)) / 2 ** 18)

    def test_a_way_crossing_the_area_between_far_nodes_is_drawn(self):
        lat = LAT - 450 / 111320.0
        for z in (13, 15, 16):
            with self.subTest(zoom=z):
                x, y = tile_of(lat, LON, z)
                rgb = np.asarray(Image.open(io.BytesIO(self.standard[1][z, x, y])).convert("RGB")).astype(int)
                motorway = (np.abs(rgb - np.array([0xe8, 0x92, 0xa2])).sum(axis=2) < 24).mean()
                self.assertGreater(motorway, 0.005)

    def test_the_sea_lies_beyond_the_coastline(self):
        def pixel(north, east, z):
            """The colour at a point so many metres from the site."""
            lat = LAT + north / 111320.0
            lon = LON + east / (111320.0 * math.cos(math.radians(LAT)))
            n = 2 ** z * 256
            s = math.sin(math.radians(lat))
            px, py = (lon / 360 + 0.5) * n, (0.5 - math.log((1 + s) / (1 - s)) / (4 * math.pi)) * n
            img = Image.open(io.BytesIO(self.standard[1][z, int(px // 256), int(py // 256)])).convert("RGB")
            return img.getpixel((int(px % 256), int(py % 256)))

        def near(colour, expected):
            return sum(abs(a - b) for a, b in zip(colour, expected)) < 10

        sea, land = (0xaa, 0xd3, 0xdf), (0xf2, 0xef, 0xe9)
        for z in (12, 13):
            with self.subTest(zoom=z):
                self.assertTrue(near(pixel(-600, 1800, z), sea))
                self.assertTrue(near(pixel(-600, 700, z), land))
        # the island is land in the sea
        self.assertTrue(near(pixel(1800, 2300, 12), land))
        self.assertTrue(near(pixel(1800, 2700, 12), sea))

    def test_hybrid_lays_the_picture_under_the_roads(self):
        z = 16
        x, y = tile_of(LAT, LON, z)
        aerial = np.asarray(Image.open(io.BytesIO(self.hybrid[1][z, x, y])).convert("RGB")).astype(int)
        standard = np.asarray(Image.open(io.BytesIO(self.standard[1][z, x, y])).convert("RGB")).astype(int)
        # Mostly the picture's greens and browns, not the street map's light land.
        self.assertLess(aerial.mean(), 150)
        self.assertGreater(standard.mean(), 200)

    def test_xml_and_pbf_give_the_same_map(self):
        out = os.path.join(WORK, "from-xml")
        done = tiles_command(self.bundle, "--osm", self.osm, "--radius", RADIUS, "--out", out, "--jobs", "1")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertFalse(os.path.exists(os.path.join(out, "hybrid.mbtiles")))
        _, tiles = read_set(os.path.join(out, "standard.mbtiles"))
        self.assertEqual(tiles, self.standard[1])

    def test_bad_input_is_refused_with_a_message(self):
        junk = os.path.join(WORK, "junk.osm.pbf")
        with open(junk, "wb") as f:
            f.write(b"\x00\x01 not OpenStreetMap data" * 10)
        plain = os.path.join(WORK, "plain.tif")
        gdal.GetDriverByName("GTiff").Create(plain, 16, 16, 3, gdal.GDT_Byte)
        far = os.path.join(WORK, "far.osm")
        with open(far, "w", encoding="utf-8") as f:
            f.write(osm_fixture.village(-33.9, 18.4))
        elsewhere = os.path.join(WORK, "elsewhere.tif")
        ds = gdal.GetDriverByName("GTiff").Create(elsewhere, 16, 16, 3, gdal.GDT_Byte)
        srs = osr.SpatialReference()
        srs.ImportFromEPSG(4326)
        ds.SetProjection(srs.ExportToWkt())
        ds.SetGeoTransform((-70.0, 0.01, 0, -20.0, 0, -0.01))
        ds = None
        out = os.path.join(WORK, "refused")
        cases = [
            (["--osm", self.osm, "--aerial", elsewhere], "lies nowhere near the site"),
            (["--osm", junk], "cannot read"),
            (["--osm", os.path.join(WORK, "missing.osm")], "no OpenStreetMap file"),
            (["--osm", far], "holds nothing that the map draws"),
            (["--osm", self.osm, "--aerial", plain], "no coordinate system"),
            (["--osm", self.osm, "--aerial", junk], "cannot read the aerial picture"),
        ]
        # Pictures the fuzzer found making the tool hang, crash or fail with a traceback.
        found = os.path.join(TOOLS, os.pardir, "fuzz", "corpus", "tiles_fuzz")
        cases += [(["--osm", self.osm, "--aerial", os.path.join(found, name + ".tif")], message) for name, message in (
            ("infinite_geotransform_hangs_the_warper", "no usable placing on the ground"),
            ("origin_far_off_the_earth_hangs_proj", "its edges do not lie on the earth"),
            ("polar_picture_off_the_earth_crashes_gdal", "its edges do not lie on the earth"),
            ("local_grid_escaped_as_a_traceback", "does not say where on the earth it lies"),
            ("picture_of_1200_million_pixels_read_for_minutes", "more than the 1000 million read here"))]
        for args, message in cases:
            with self.subTest(args=args):
                done = tiles_command(self.bundle, *args, "--radius", RADIUS, "--out", out)
                self.assertEqual(done.returncode, 1, done.stdout + done.stderr)
                self.assertIn(message, done.stderr)
                self.assertEqual(len(done.stderr.splitlines()), 1, done.stderr)
        self.assertFalse(os.path.exists(os.path.join(out, "standard.mbtiles")))
        self.assertEqual(tiles_command(self.bundle, "--osm", self.osm, "--radius", "5").returncode, 2)
        empty = os.path.join(WORK, "no-coordinates")
        os.makedirs(empty, exist_ok=True)
        done = tiles_command(empty, "--osm", self.osm)
        self.assertEqual(done.returncode, 1)
        self.assertIn("COORD.txt", done.stderr)

    def test_the_app_draws_the_bundles_own_tiles(self):
        shots = os.path.join(WORK, "shots")
        script = "tap 150 328\nwait 1.5\ntap 240 377\nwait 1.5\nshot site-map.png\ntap 280 449\nwait 1.5\n" \
                 "shot site-map-hybrid.png\n"
        done = subprocess.run([ZARVELLO, "--headless", "--bundle", self.bundle, "--shots", shots,
                               "--documents", os.path.join(WORK, "documents")], input=script, capture_output=True,
                              text=True, timeout=120)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn('tiles standard "Map of the site" png z12-18', done.stdout)
        self.assertIn('tiles hybrid "Aerial map of the site" jpg z12-18', done.stdout)
        shot = np.asarray(Image.open(os.path.join(shots, "site-map.png")).convert("RGB")).astype(int)
        # The map's window (inside the panel's frame) shows the street map's land colour, not the grid.
        window = shot[2 * 60:2 * 380, 2 * 20:2 * 300]
        land = np.array([0xf2, 0xef, 0xe9])
        self.assertGreater((np.abs(window - land).sum(axis=2) < 12).mean(), 0.2)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
