"""zarvello-favourites on a favourites file with awkward texts: GPX, KML and GeoJSON that real
parsers read back to the same names, descriptions, positions and dates; a KMZ whose pictures are
the stored bytes; the file left exactly as it was; damaged files refused with a message.
Usage: favourites_test.py ZARVELLO_FAVOURITES TEMPLATE WORK_DIR ZARVELLO DEMO_BUNDLE"""

import datetime
import hashlib
import json
import os
import shutil
import sqlite3
import stat
import subprocess
import sys
import unittest
import xml.etree.ElementTree as ET
import zipfile

from osgeo import gdal

TOOL, TEMPLATE, WORK, ZARVELLO, DEMO = sys.argv[1:6]
gdal.UseExceptions()

JPEG = b"\xff\xd8\xff\xe0" + bytes(range(256)) * 40 + b"\x00\x00\xff\xd9"
PNG = b"\x89PNG\r\n\x1a\n" + bytes(reversed(range(256))) * 3
# name, description, latitude, longitude, stored date, picture; the ISO date expected
ROWS = [
    ('The "Keep" & <Gate>', "Tom's view: 5 > 3 & 2 < 4\nsecond line", "56.7981", "-2.3447",
     "07/04/2010 03:05PM", JPEG, "2010-07-04T15:05:00"),
    ("東門 · Ελληνικά · العربية", "Описание — ünïcödé ✓", "-33.9249", "18.4241", "12/31/1999 12:00AM", PNG,
     "1999-12-31T00:00:00"),
    ("]]> <![CDATA[ x", "", "0.0000", "0.0000", "01/01/2024 12:30PM", b"", "2024-01-01T12:30:00"),
    ("bell\x07 and tab\t", "a\x01b", "89.9999", "-179.9999", "not a date", JPEG[::-1] + b"\xff\xd8", None),
]
NS_GPX = "{http://www.topografix.com/GPX/1/1}"
NS_KML = "{http://www.opengis.net/kml/2.2}"


def run(*args, env=None):
    return subprocess.run([TOOL, *args], capture_output=True, text=True, timeout=60,
                          env=dict(os.environ, **(env or {})))


def digest(folder):
    out = {}
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as f:
            out[name] = hashlib.sha256(f.read()).hexdigest()
    return out


def utc_minus_two(local):
    """A local time two hours east of UTC, as UTC ("...Z")."""
    if local is None:
        return None
    moment = datetime.datetime.fromisoformat(local) - datetime.timedelta(hours=2)
    return moment.isoformat() + "Z"


def xml_text(text):
    """What an XML file can carry of a text: the control characters XML 1.0 forbids are replaced."""
    return "".join(c if c in "\t\n\r" or ord(c) >= 0x20 else "\ufffd" for c in text)


class Favourites(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        shutil.rmtree(WORK, ignore_errors=True)
        cls.docs = os.path.join(WORK, "documents")
        os.makedirs(cls.docs)
        cls.file = os.path.join(cls.docs, "favourites.sqlite")
        shutil.copyfile(TEMPLATE, cls.file)
        db = sqlite3.connect(cls.file)
        db.executemany("insert into zv_ft_table(NameEntry,Description,Lat_text,Long_text,Dates,ZIMAGE) "
                       "values (?,?,?,?,?,?)", [r[:6] for r in ROWS])
        db.commit()
        db.close()
        cls.before = digest(cls.docs)

    def export(self, fmt, env=None):
        out = os.path.join(WORK, "favourites." + fmt)
        done = run("--documents", self.docs, "export", "--format", fmt, out, env=env)
        self.assertEqual(done.returncode, 0, done.stderr)
        return out

    def tearDown(self):
        # Nothing written beside the file or into it: no journal, no change.
        self.assertEqual(digest(self.docs), self.before)

    def assert_position(self, lat, lon, row):
        self.assertEqual("%.4f" % float(lat), row[2])
        self.assertEqual("%.4f" % float(lon), row[3])

    def test_gpx(self):
        # The stored times are local ones; GPX times are UTC. Two hours east of Greenwich:
        path = self.export("gpx", env={"TZ": "XYZ-2"})
        points = ET.parse(path).getroot().findall(NS_GPX + "wpt")
        self.assertEqual(len(points), len(ROWS))
        for wpt, row in zip(points, ROWS):
            self.assertEqual(wpt.findtext(NS_GPX + "name"), xml_text(row[0]))
            self.assertEqual(wpt.findtext(NS_GPX + "desc") or "", xml_text(row[1]))
            self.assertEqual(wpt.findtext(NS_GPX + "time"), utc_minus_two(row[6]))
            self.assert_position(wpt.get("lat"), wpt.get("lon"), row)
        ds = gdal.OpenEx(path, gdal.OF_VECTOR)  # kept: its layers die with it
        self.assertEqual([f.GetField("name") for f in ds.GetLayerByName("waypoints")], [xml_text(r[0]) for r in ROWS])

    def test_kml(self):
        marks = ET.parse(self.export("kml", env={"TZ": "XYZ-2"})).getroot().iter(NS_KML + "Placemark")
        marks = list(marks)
        self.assertEqual(len(marks), len(ROWS))
        for mark, row in zip(marks, ROWS):
            self.assertEqual(mark.findtext(NS_KML + "name"), xml_text(row[0]))
            self.assertEqual(mark.findtext(NS_KML + "description") or "", xml_text(row[1]))
            self.assertEqual(mark.findtext(NS_KML + "TimeStamp/" + NS_KML + "when"), row[6] and row[6] + "+02:00")
            lon, lat = mark.findtext(NS_KML + "Point/" + NS_KML + "coordinates").split(",")
            self.assert_position(lat, lon, row)

    def test_geojson(self):
        path = self.export("geojson")
        with open(path, encoding="utf-8") as f:
            features = json.load(f)["features"]
        for feature, row in zip(features, ROWS):
            p = feature["properties"]
            self.assertEqual((p["name"], p["description"], p["date"], p["date_text"]), (row[0], row[1], row[6], row[4]))
            lon, lat = feature["geometry"]["coordinates"]
            self.assert_position(lat, lon, row)
        self.assertEqual(len(features), len(ROWS))
        ds = gdal.OpenEx(path, gdal.OF_VECTOR)
        self.assertEqual(ds.GetLayer(0).GetFeatureCount(), len(ROWS))

    def test_kmz_holds_the_stored_pictures(self):
        with zipfile.ZipFile(self.export("kmz")) as kmz:
            self.assertEqual(kmz.namelist()[0], "doc.kml")
            self.assertIsNone(kmz.testzip())
            marks = list(ET.fromstring(kmz.read("doc.kml")).iter(NS_KML + "Placemark"))
            self.assertEqual(len(marks), len(ROWS))
            pictures = 0
            for mark, row in zip(marks, ROWS):
                data = mark.find(NS_KML + "ExtendedData/" + NS_KML + "Data[@name='picture']")
                if not row[5]:
                    self.assertIsNone(data)
                    continue
                name = data.findtext(NS_KML + "value")
                self.assertEqual(kmz.read(name), row[5])
                # the placemark's description shows that same picture
                self.assertIn('<img src="%s"' % name, mark.findtext(NS_KML + "description"))
                pictures += 1
            self.assertEqual(len(kmz.namelist()), 1 + pictures)

    def test_list(self):
        done = run("--documents", self.docs, "list")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("1. The \"Keep\" & <Gate>\n   2010-07-04T15:05:00   56.7981, -2.3447\n", done.stdout)
        self.assertIn("bell\\x07 and tab\\t", done.stdout)
        self.assertIn("date unknown (not a date)", done.stdout)
        self.assertNotIn("\x07", done.stdout)

    def test_default_folder_is_the_apps(self):
        home = os.path.join(WORK, "data-home")
        os.makedirs(os.path.join(home, "zarvello"), exist_ok=True)
        shutil.copyfile(self.file, os.path.join(home, "zarvello", "favourites.sqlite"))
        done = run("list", env={"XDG_DATA_HOME": home})
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("東門", done.stdout)

    def test_a_bundles_own_folder_is_the_apps(self):
        home = os.path.join(WORK, "bundle-home")
        site = os.path.join(WORK, "another site")
        shutil.rmtree(home, ignore_errors=True)
        shutil.rmtree(site, ignore_errors=True)
        shutil.copytree(DEMO, site)
        env = dict(os.environ, XDG_DATA_HOME=home)
        # The app opens its album on that bundle, which makes the bundle's favourites file.
        done = subprocess.run([ZARVELLO, "--headless", "--bundle", site, "--shots", os.path.join(WORK, "shots")],
                              input="tap 150 328\nwait 1.5\ntap 80 435\nwait 1.5\n", capture_output=True,
                              text=True, timeout=60, env=env)
        self.assertEqual(done.returncode, 0, done.stderr)
        made = [os.path.join(d, "favourites.sqlite") for d, _, files in os.walk(home) if "favourites.sqlite" in files]
        self.assertEqual(len(made), 1)
        shutil.copyfile(self.file, made[0])
        done = run("--bundle", site, "list", env={"XDG_DATA_HOME": home})
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("東門", done.stdout)
        # the built-in bundle's folder is another one, with nothing saved yet
        self.assertEqual(run("list", env={"XDG_DATA_HOME": home}).returncode, 1)

    def test_a_write_protected_file_reads(self):
        folder = os.path.join(WORK, "locked")
        os.makedirs(folder, exist_ok=True)
        shutil.copyfile(self.file, os.path.join(folder, "favourites.sqlite"))
        os.chmod(os.path.join(folder, "favourites.sqlite"), stat.S_IRUSR)
        os.chmod(folder, stat.S_IRUSR | stat.S_IXUSR)
        try:
            done = run("--documents", folder, "list")
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertIn("東門", done.stdout)
        finally:
            os.chmod(folder, stat.S_IRWXU)

    def test_damaged_files_are_refused(self):
        def not_sqlite(path):
            with open(path, "wb") as f:
                f.write(b"this is no database\n" * 300)

        def cut(path):
            shutil.copyfile(self.file, path)
            size = os.path.getsize(path)
            with open(path, "r+b") as f:
                f.seek(4096)
                f.write(b"\xa5" * (size - 4096))

        def no_table(path):
            db = sqlite3.connect(path)
            db.execute("create table other (x)")
            db.commit()
            db.close()

        def narrow(path):
            db = sqlite3.connect(path)
            db.execute("create table zv_ft_table (id integer primary key, NameEntry text)")
            db.commit()
            db.close()

        def cut_off_save(path):
            # A save that died half way leaves its journal; only the app, which writes, may undo it.
            shutil.copyfile(self.file, path)
            subprocess.run([sys.executable, "-c", "import sqlite3, os, sys\n"
                            "db = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                            "db.execute('pragma cache_size=2')\ndb.execute('begin')\n"
                            "for i in range(200): db.execute('insert into zv_ft_table(NameEntry, ZIMAGE) values (?, ?)',"
                            " ('x', os.urandom(3000)))\nos._exit(0)\n", path], check=True)
            self.assertTrue(os.path.exists(path + "-journal"))

        cases = [(cut_off_save, "a save was cut off"), (not_sqlite, "not a database"), (cut, "malformed"), (no_table, "no favourites table"),
                 (narrow, "table is not the app's"), (None, "no favourites file")]
        for number, (make, message) in enumerate(cases):
            with self.subTest(case=message):
                folder = os.path.join(WORK, "damaged-%d" % number)
                shutil.rmtree(folder, ignore_errors=True)
                os.makedirs(folder)
                if make:
                    make(os.path.join(folder, "favourites.sqlite"))
                state = digest(folder)
                for args in (["list"], ["export", "--format", "gpx", os.path.join(WORK, "damaged.gpx")]):
                    done = run("--documents", folder, *args)
                    self.assertEqual(done.returncode, 1, done.stdout + done.stderr)
                    self.assertIn(message, done.stderr)
                self.assertEqual(digest(folder), state)
                self.assertFalse(os.path.exists(os.path.join(WORK, "damaged.gpx")))

    def test_a_file_that_cannot_be_written_says_why(self):
        for fmt in ("gpx", "kml", "geojson", "kmz"):
            with self.subTest(format=fmt):
                out = os.path.join(WORK, "no-such-folder", "favourites." + fmt)
                done = run("--documents", self.docs, "export", "--format", fmt, out)
                self.assertEqual(done.returncode, 1, done.stderr)
                self.assertIn("cannot write %s: " % out, done.stderr)
                self.assertIn("No such file or directory", done.stderr)
                self.assertEqual(done.stdout, "")
        done = run("--documents", self.docs, "export", "--format", "gpx", os.path.join(WORK, "all.gpx"))
        self.assertEqual(done.stdout, "%d favourites written to %s\n" % (len(ROWS), os.path.join(WORK, "all.gpx")))

    def test_bad_command_lines(self):
        for args in ([], ["export", "x.gpx"], ["export", "--format", "csv", "x"], ["list", "extra"], ["--frob"],
                     ["export", "--format", "gpx"]):
            with self.subTest(args=args):
                done = run("--documents", self.docs, *args)
                self.assertEqual(done.returncode, 2, done.stderr)
                self.assertIn("Usage:", done.stderr)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
