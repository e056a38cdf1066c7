"""The bundle check accepts every bundle the app shows as meant, and names for each fault what the
visitor will see. Each case is the demo bundle with a few files changed.

Usage: /usr/bin/python3 check_bundle_test.py DEMO_BUNDLE
"""

import os
import shutil
import sqlite3
import struct
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools"))
import check_bundle  # noqa: E402

from PIL import Image  # noqa: E402

DEMO = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "Resources"))


def wav(seconds=0.1, rate=8000, channels=1, bits=16, tag=1, claimed=None):
    align = channels * bits // 8
    data = bytes(int(seconds * rate) * align)
    fmt = struct.pack("<HHIIHH", tag, channels, rate, rate * align, align, bits)
    size = len(data) if claimed is None else claimed
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", size) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


class Variant:
    """A copy of the demo bundle (by links) in which some files are replaced or removed."""

    def __init__(self, remove=(), **replace):
        self.folder = tempfile.mkdtemp(prefix="zv-bundle-")
        self.remove = set(remove)
        for f in os.listdir(DEMO):
            if f not in self.remove:
                os.symlink(os.path.join(DEMO, f), os.path.join(self.folder, f))

    def write(self, name, data):
        path = os.path.join(self.folder, name)
        if os.path.lexists(path):
            os.remove(path)
        with open(path, "wb") as f:
            f.write(data.encode("utf-8") if isinstance(data, str) else data)
        return path

    def picture(self, name, size):
        """An opaque picture of `size` pixels."""
        path = os.path.join(self.folder, name)
        if os.path.lexists(path):
            os.remove(path)
        if name.endswith(".png"):
            Image.new("RGBA", size, (90, 60, 30, 255)).save(path, "PNG")
        else:
            Image.new("RGB", size, (90, 60, 30)).save(path, "JPEG")

    def drop(self, *names):
        for name in names:
            os.remove(os.path.join(self.folder, name))

    def check(self):
        return check_bundle.check(self.folder)

    def cleanup(self):
        shutil.rmtree(self.folder)


class BundleCheckTest(unittest.TestCase):
    def variant(self):
        v = Variant()
        self.addCleanup(v.cleanup)
        return v

    def assertAccepted(self, v):
        problems, _, _ = v.check()
        self.assertEqual(problems, [])

    def assertFinds(self, v, *expected):
        problems, _, _ = v.check()
        for line in expected:
            self.assertIn(line, problems)
        self.assertEqual(len(problems), len(expected), problems)

    def test_demo_bundle_has_no_findings(self):
        problems, notes, _ = check_bundle.check(DEMO)
        self.assertEqual((problems, notes), ([], []))

    def test_accepts_what_the_app_handles_well(self):
        v = self.variant()
        v.write("images.txt", "quorin_keep.jpg")  # one photograph
        v.write("Description.txt", "A short history, with no web address, telephone or e-mail.\n")
        v.write("COORD.txt", "  12\r\n-3.25e0\r\nthe harbour gate")  # integer, exponent, a third line
        v.drop(*[f for f in os.listdir(v.folder) if "@2x" in f])  # no sharper twins at all
        problems, notes, _ = v.check()
        self.assertEqual(problems, [])
        self.assertIn("History_btn1.png: has no History_btn1@2x.png; on a scale-2 screen it is drawn from the 1x "
                      "picture, less sharp.", notes)

    def test_accepts_other_encodings_a_larger_picture_and_seeded_favourites(self):
        v = self.variant()
        v.write("Description.txt", "\ufeffQuorin, cha\u0302teau".encode("utf-16-le"))
        v.picture("Layout_btn1.png", (320, 116))  # twice its frame, same shape: drawn smaller, sharp
        db = sqlite3.connect(v.write("favourites.sqlite", b""))
        db.execute("create table zv_ft_table(id integer primary key, NameEntry text, Description text, "
                   "Lat_text text, Long_text text, Dates text, ZIMAGE blob)")
        db.execute("insert into zv_ft_table(NameEntry) values ('Gate')")
        db.commit()
        db.close()
        problems, notes, _ = v.check()
        self.assertEqual(problems, [])
        self.assertIn("favourites.sqlite: holds 1 favourite; the visitor finds them in the album before saving any.",
                      notes)

    def test_missing_and_misnamed_pictures(self):
        v = self.variant()
        v.drop("History_btn1.png", "back_btn2.png", "gl_7.png")
        os.rename(os.path.join(v.folder, "Guide_btn1.png"), os.path.join(v.folder, "guide_btn1.png"))
        self.assertFinds(
            v,
            "History_btn1.png: is missing; on the main menu, nothing shows in its place; it should be 160x58 "
            "points: 160x58 pixels, and 320x116 pixels as History_btn1@2x.png.",
            "back_btn2.png: is missing; on the history panel, the site map panel and the layout screen, the button "
            "shows nothing while the finger is on it; it should be 74x50 points: 74x50 pixels, and 148x100 pixels "
            "as back_btn2@2x.png.",
            "Guide_btn1.png: is missing (there is guide_btn1.png, but names must match in letter case); on the main "
            "menu, nothing shows in its place; it should be 160x58 points: 160x58 pixels, and 320x116 pixels as "
            "Guide_btn1@2x.png.",
            "gl_7.png: is missing; on the intro screen the emblem's animation runs with 49 frames instead of 50; each "
            "frame should be 130x130 points: 130x130 pixels, and 260x260 pixels as its @2x twin.")

    def test_pictures_shown_at_their_own_size(self):
        v = self.variant()
        v.drop("layout.png", "background_fav_cut.png")
        self.assertFinds(
            v,
            "layout.png: is missing; on the layout screen, nothing shows in its place; any size serves: it shows at "
            "its own size, and layout@2x.png at twice that size is drawn sharper.",
            "background_fav_cut.png: is missing; on the favourites album, nothing shows in its place; it should be "
            "320x52 points: 320x52 pixels, and 640x104 pixels as background_fav_cut@2x.png.")

    def test_pictures_that_do_not_fit_their_frames(self):
        v = self.variant()
        v.picture("back_btn1.png", (100, 100))
        v.drop("back_btn1@2x.png")
        v.picture("background_description.png", (160, 480))
        v.drop("background_description@2x.png")
        v.picture("Agreebtn1@2x.png", (200, 200))
        v.write("gallery_btn.png", "not a picture")
        v.drop("gallery_btn@2x.png")
        with open(os.path.join(DEMO, "gl_3.png"), "rb") as f:
            v.write("gl_3.png", f.read()[:200])  # a whole header, the pixels cut off
        self.assertFinds(
            v,
            "back_btn1.png: is 100x100 points, its frame 74x50; on the history panel, the site map panel and the "
            "layout screen, it shows stretched to the frame; it should be 74x50 points: 74x50 pixels, and 148x100 "
            "pixels as back_btn1@2x.png.",
            "background_description.png: is 160x480 points, not 320x480; on the history panel and the site map "
            "panel, it repeats to fill its 320x480 view; it should be 320x480 points: 320x480 pixels, and 640x960 "
            "pixels as background_description@2x.png.",
            "Agreebtn1@2x.png: is 100x100 points, its frame 100x40; on the intro screen on a scale-2 screen, it "
            "shows stretched to the frame; it should be 100x40 points: 100x40 pixels, and 200x80 pixels as "
            "Agreebtn1@2x.png.",
            "gallery_btn.png: is neither a PNG nor a JPEG; on the main menu, nothing shows in its place; it should "
            "be 180x25 points: 180x25 pixels, and 360x50 pixels as gallery_btn@2x.png.",
            "gl_3.png: cannot be decoded (image file is truncated); on the intro screen, nothing shows in its place; "
            "it should be 130x130 points: 130x130 pixels, and 260x260 pixels as gl_3@2x.png.")

    def test_frame_that_hides_its_content(self):
        v = self.variant()
        v.picture("background_map.png", (320, 480))
        v.drop("background_map@2x.png")
        self.assertFinds(v, "background_map.png: is mostly opaque over the middle of its window (10, 50, 300, 420); "
                            "the capture screen's map and the guide pages cannot be seen there.")

    def test_gallery_list_faults(self):
        for text, expected in (
            ("quorin_keep.jpg\r\nquorin_hill.jpg\r\n",
             "images.txt: entry 3 is empty (the file ends with CR LF); at gallery step 3 of 3, no photograph shows."),
            ("quorin_keep.jpg\nquorin_hill.jpg",
             "images.txt: its lines end with a bare line feed, not CR LF; the whole file reads as one entry and the "
             "gallery shows no photograph."),
            ("quorin_keep.jpg\r\nQuorin_Hill.jpg",
             "Quorin_Hill.jpg: is missing (there is quorin_hill.jpg, but names must match in letter case); at "
             "gallery step 2 of 2, no photograph shows; it should be 480x320 points: 480x320 pixels, and 960x640 "
             "pixels as Quorin_Hill@2x.jpg."),
            ("quorin_keep.jpg\r\n../quorin_hill.jpg",
             "images.txt: entry 2, '../quorin_hill.jpg', is not a plain file name; at gallery step 2 of 2, no "
             "photograph shows."),
        ):
            with self.subTest(text=text):
                v = self.variant()
                v.write("images.txt", text)
                self.assertFinds(v, expected)

    def test_small_photograph_repeats(self):
        v = self.variant()
        v.picture("quorin_keep.jpg", (240, 160))
        v.drop("quorin_keep@2x.jpg")
        self.assertFinds(v, "quorin_keep.jpg: is 240x160 points, not 480x320; at gallery step 3 of 6, it repeats to "
                            "fill its 480x320 view; it should be 480x320 points: 480x320 pixels, and 960x640 pixels "
                            "as quorin_keep@2x.jpg.")

    def test_coordinate_faults(self):
        where = "the site map panel and the capture screen's map"
        for text, expected in (
            ("north\r\n-2.3", "COORD.txt: the latitude 'north' does not begin with a number; it reads as 0, and %s "
                              "show a place at latitude 0." % where),
            ("56.8\n-2.3", "COORD.txt: holds one entry, not a latitude and a longitude (its lines end with a bare "
                           "line feed, not CR LF); %s have no site position to show." % where),
            ("56.8\r\n-200", "COORD.txt: the longitude -200 is beyond 180; %s cannot show the site." % where),
        ):
            with self.subTest(text=text):
                v = self.variant()
                v.write("COORD.txt", text)
                self.assertFinds(v, expected)
                if "beyond" in expected:  # no map at all, so no word about its tiles
                    self.assertEqual(v.check()[1], [])

    def test_text_past_the_limit_is_cut(self):
        v = self.variant()
        v.write("Description.txt", "x" * (check_bundle.TEXT_LIMIT + 1))
        self.assertFinds(v, "Description.txt: is longer than 4194304 bytes; the rest of it is left out of the "
                            "history panel.")

    def test_sounds_the_app_does_not_play(self):
        for data, expected in (
            (wav(seconds=11), "lasts 11.0 s, longer than the 10 s a sound may last"),
            (wav(seconds=0.01, rate=8000, claimed=8000 * 2 * 3600), None),  # a claim the bytes do not back
            (wav(rate=384000), "has a sample rate of 384000 Hz (the app plays up to 192000)"),
            (wav(bits=64, tag=3), "is encoded as format 3 with 64-bit samples, which the app does not play"),
            (b"ID3 not a wave file", "is not a RIFF WAVE file"),
        ):
            with self.subTest(expected=expected):
                v = self.variant()
                v.write("2.wav", data)
                if expected is None:
                    self.assertAccepted(v)
                else:
                    self.assertFinds(v, "2.wav: %s; no sound plays when a screen or panel opens." % expected)

    def test_sound_whose_header_claims_an_hour_is_judged_from_its_header(self):
        v = self.variant()
        path = v.write("click_off.wav", wav(seconds=0, rate=44100, claimed=44100 * 2 * 3600))
        os.truncate(path, os.path.getsize(path) + 44100 * 2 * 3600)  # sparse: costs no disk
        self.assertFinds(v, "click_off.wav: lasts 3600.0 s, longer than the 10 s a sound may last; no sound plays "
                            "when a button is touched.")

    def test_guide_and_template_faults(self):
        v = self.variant()
        with open(os.path.join(DEMO, "keep.html"), encoding="utf-8") as f:
            page = f.read()
        v.write("keep.html", page.replace('href="chapel.html"', 'href="chapel-old.html"', 1)
                + '<img src="/etc/crest.png"><a href="https://example.org/">web</a><a href="#top">top</a>')
        v.write("favourites.sqlite", b"")
        self.assertFinds(
            v,
            "keep.html: its link 'chapel-old.html' points to no file in the bundle; in the guide, tapping it leads "
            "nowhere.",
            "keep.html: its picture '/etc/crest.png' points outside the bundle; in the guide, an empty box shows in "
            "the picture's place.",
            "favourites.sqlite: has no table zv_ft_table; the app starts the visitor's favourites empty instead, "
            "without what the template would bring; it needs the table CREATE TABLE zv_ft_table (id INTEGER "
            "PRIMARY KEY, NameEntry TEXT, Description TEXT, Lat_text TEXT, Long_text TEXT, Dates TEXT, ZIMAGE BLOB).")

    def test_findings_never_carry_control_characters(self):
        v = self.variant()
        v.write("images.txt", "quorin_keep.jpg\r\n\x1b[2Jgone.jpg")
        problems, _, _ = v.check()
        self.assertEqual(problems, ["\\x1B[2Jgone.jpg: is missing; at gallery step 2 of 2, no photograph shows; it "
                                    "should be 480x320 points: 480x320 pixels, and 960x640 pixels as "
                                    "\\x1B[2Jgone@2x.jpg."])

    def test_template_with_a_trigger_or_a_view(self):
        # The app copies only the rows: the trigger and the view are noted, not problems.
        v = self.variant()
        db = sqlite3.connect(v.write("favourites.sqlite", b""))
        db.execute(check_bundle.SCHEMA)
        db.execute("create trigger gone after insert on zv_ft_table begin delete from zv_ft_table; end")
        db.execute("create view names as select NameEntry from zv_ft_table")
        db.commit()
        db.close()
        problems, notes, _ = v.check()
        self.assertEqual(problems, [])
        left = "the app leaves it behind and copies only the rows into the visitor's favourites file"
        for kind, name in (("trigger", "gone"), ("view", "names")):
            self.assertIn("favourites.sqlite: carries the %s '%s'; %s; the template needs only the table "
                          "zv_ft_table: drop the %s." % (kind, name, left, kind), notes)

    def test_template_columns_are_found_by_name(self):
        # Rows are copied by column name into the app's own table: order, extra columns and the key's
        # type do not matter, a missing column does.
        for table, lacking in (
                ("zv_ft_table(ZIMAGE blob, Dates text, Long_text text, Lat_text text, Description text, "
                 "NameEntry text, extra text)", None),
                ("zv_ft_table(id text, NameEntry, Description, Lat_text, Long_text, Dates, ZIMAGE)", None),
                ("zv_ft_table(id integer primary key, NameEntry, Description, Dates, ZIMAGE)", "columns Lat_text, Long_text"),
                ("zv_ft_table(NameEntry, Description, Lat_text, Long_text, Dates)", "column ZIMAGE")):
            with self.subTest(table=table):
                v = self.variant()
                db = sqlite3.connect(v.write("favourites.sqlite", b""))
                db.execute("create table " + table)
                db.commit()
                db.close()
                problems, _, _ = v.check()
                if lacking is None:
                    self.assertEqual(problems, [])
                else:
                    self.assertEqual(len(problems), 1, problems)
                    self.assertIn("zv_ft_table has no %s;" % lacking, problems[0])

    def test_wrong_table_says_the_table_it_needs(self):
        v = self.variant()
        db = sqlite3.connect(v.write("favourites.sqlite", b""))
        db.execute("create table zv_ft_table(id integer primary key, name text, picture blob)")
        db.commit()
        db.close()
        problems, _, _ = v.check()
        self.assertEqual(len(problems), 1, problems)
        self.assertTrue(problems[0].endswith("it needs the table " + check_bundle.SCHEMA + "."), problems[0])

    def test_guide_pages_without_top_space(self):
        fix = "begin the page with 52 points of space, such as <div style=\"height: 52px\"></div>."
        under = "in the guide it sits under the screen's bar (the top 44 points) and cannot be seen; " + fix
        for page, expected in (
            ('<html><body><h1>Welcome</h1></body></html>',
             "index.html: its first content, the text 'Welcome', begins about 21 points from the top; " + under),
            ('<html><head><style>.top { height: 20px }</style></head><body><div class="top"></div>'
             '<img src="guide_castle.jpg"></body></html>',
             "index.html: its first content, <img>, begins about 28 points from the top; " + under),
            ('<html><head><link rel="stylesheet" href="guide.css"></head><body><div class="bar"></div>'
             '<p>Welcome</p></body></html>', None),  # the demo's style sheet: a 52-pixel bar
            ('<html><body style="margin: 0; padding-top: 3em"><p style="display: none">x</p>Welcome</body></html>',
             None),
        ):
            with self.subTest(page=page):
                v = self.variant()
                v.write("index.html", page)
                if expected:
                    self.assertFinds(v, expected)
                else:
                    self.assertAccepted(v)

    def test_tiles_that_do_not_cover_the_site(self):
        v = self.variant()
        os.mkdir(os.path.join(v.folder, "tiles"))
        db = sqlite3.connect(os.path.join(v.folder, "tiles", "standard.mbtiles"))
        db.execute("create table tiles (zoom_level integer, tile_column integer, tile_row integer, tile_data blob)")
        db.execute("create table metadata (name text, value text)")
        lat, lon = 56.79812, -2.34465
        for z in (12, 13, 14):
            x, y = check_bundle.tile_at(lat, lon, z)
            db.execute("insert into tiles values (?, ?, ?, x'00')", (z, x if z != 14 else x + 3, y))
        db.commit()
        db.close()
        self.assertFinds(v, "tiles/standard.mbtiles: holds no tile at the site (56.7981, -2.34465) at zoom 14; the "
                            "standard map shows an empty grid round the site there; make the tiles over an area that "
                            "includes the site.")
        # The demo's own tiles, given as the tiles of the demo bundle, cover it at every zoom.
        problems, _, _ = check_bundle.check(DEMO, os.path.join(HERE, "..", "..", "tiles"))
        self.assertEqual(problems, [])

    def test_a_site_elsewhere_without_tiles_of_its_own(self):
        # The app falls back on the demo tiles, which show nothing here: worth knowing, not a fault of the bundle.
        v = self.variant()
        v.write("COORD.txt", "49.7311\r\n14.9261")
        problems, notes, _ = v.check()
        self.assertEqual(problems, [])
        self.assertEqual(notes, ["tiles/: the bundle has none of its own, and the demo tiles the app shows instead "
                                 "hold no map at the site (49.7311, 14.9261); the site map panel and the capture "
                                 "screen's map show an empty grid round the pin; make the site's own with "
                                 "zarvello-site tiles BUNDLE --osm EXTRACT.osm.pbf."])
        # Tiles named on the command line stand in for the demo's, as the app's --tiles does.
        self.assertEqual(check_bundle.check(v.folder, os.path.join(v.folder, "none"))[1], [])


class CommandTest(unittest.TestCase):
    """The installed command's exit statuses and output."""

    COMMAND = os.path.join(HERE, "..", "..", "tools", "zarvello-site")

    def run_check(self, *args):
        return subprocess.run([self.COMMAND, "check"] + list(args), capture_output=True, text=True)

    def test_exit_statuses(self):
        self.assertEqual(self.run_check(DEMO).returncode, 0)
        v = Variant()
        self.addCleanup(v.cleanup)
        v.drop("2.wav")
        found = self.run_check(v.folder)
        self.assertEqual(found.returncode, 1)
        self.assertIn("problem: 2.wav: is missing; no sound plays when a screen or panel opens.", found.stdout)
        gone = self.run_check(os.path.join(v.folder, "nothing-here"))
        self.assertEqual((gone.returncode, gone.stdout), (2, ""))
        self.assertIn("no readable bundle folder", gone.stderr)

    def test_preview_says_what_it_cannot_run_or_write(self):
        scratch = tempfile.mkdtemp(prefix="zv-preview-")
        self.addCleanup(shutil.rmtree, scratch)
        taken = os.path.join(scratch, "a-file")
        with open(taken, "w") as f:
            f.write("mine")
        for args, message in (
                (["--app", os.path.join(scratch, "no-zarvello"), DEMO, os.path.join(scratch, "out")],
                 "zarvello-site preview: %s is not a program that can be run\n" % os.path.join(scratch, "no-zarvello")),
                (["--app", sys.executable, DEMO, taken],
                 "zarvello-site preview: cannot make the folder %s: File exists\n" % taken)):
            with self.subTest(args=args):
                done = subprocess.run([self.COMMAND, "preview"] + args, capture_output=True, text=True)
                self.assertEqual((done.returncode, done.stderr), (2, message))

    def test_a_closed_pipe_is_not_an_error(self):
        v = Variant()
        self.addCleanup(v.cleanup)
        v.write("images.txt", "\r\n".join("gone_%d.jpg" % i for i in range(3000)))  # more than a pipe holds
        with subprocess.Popen([self.COMMAND, "check", v.folder], stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE) as proc:
            proc.stdout.readline()
            proc.stdout.close()  # as `| head -1` does
            err = proc.stderr.read().decode()
            self.assertEqual(proc.wait(), 1)
        self.assertEqual(err, "")


if __name__ == "__main__":
    unittest.main()
