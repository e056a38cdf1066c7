"""The demo bundle (Resources/) is what its generators in tools/ mean it to be: beyond passing the
bundle check with no finding at all, it holds the demo site's own photographs, contact lines and
coordinates, every picture at exactly its frame's size with a sharper twin at twice that, frame
images clear over their windows and opaque where the design says, and short click sounds.

Usage: /usr/bin/python3 demo_bundle_test.py [BUNDLE_DIR]
"""

import os
import re
import sqlite3
import sys
import unittest
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
TOOLS = os.path.join(HERE, "..", "..", "tools")
sys.path.insert(0, TOOLS)
import check_bundle  # noqa: E402
import quorin as SITE  # noqa: E402

from PIL import Image  # noqa: E402

BUNDLE = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "Resources"))

# Areas of the frame images that the demo's art keeps opaque (x, y, w, h): its header bars, and the
# main screen's own photograph, which is part of background_screen.png.
OPAQUE = {
    "background_screen.png": [(0, 0, 320, 290), (0, 464, 320, 16)],
    "background_description_cut.png": [(0, 0, 320, 46)],
    "background_map.png": [(0, 0, 320, 42)],
    "backgropund_camera.png": [(0, 0, 320, 42)],
    "background_imageinfo.png": [(0, 0, 320, 48)],
}
# The menu's window, where the tiles show through.
CLEAR = {"background_screen.png": [(0, 290, 320, 174)]}


def picture(name):
    """(size, format) of a bundle picture."""
    with Image.open(os.path.join(BUNDLE, name)) as im:
        return im.size, im.format


def alpha(name):
    with Image.open(os.path.join(BUNDLE, name)) as im:
        return im.convert("RGBA").getchannel("A")


def read(name):
    with open(os.path.join(BUNDLE, name), "rb") as f:
        return f.read()


class DemoBundleTest(unittest.TestCase):
    def test_bundle_check_finds_nothing_not_even_a_note(self):
        problems, notes, _ = check_bundle.check(BUNDLE)
        self.assertEqual(problems, [])
        self.assertEqual(notes, [])

    def test_gallery_lists_the_sites_photographs(self):
        entries = read("images.txt").decode("ascii").split("\r\n")
        self.assertEqual(entries, [name for name, _ in SITE.PHOTOS])
        self.assertGreaterEqual(len(entries), 5)

    def test_history_carries_the_contact_lines_that_become_links(self):
        text = read("Description.txt").decode("ascii")
        for needle in (SITE.WEB, SITE.PHONE, SITE.EMAIL):
            self.assertIn(needle, text)
        self.assertTrue(re.search(r"\+44 1632 960 \d{3}", text))

    def test_coordinates_are_latitude_crlf_longitude(self):
        self.assertEqual(read("COORD.txt").decode("ascii"), "%s\r\n%s" % (SITE.LATITUDE, SITE.LONGITUDE))

    def test_every_picture_has_its_frames_size_and_a_twin_at_twice_it(self):
        sizes = {name: frame for name, (frame, _) in check_bundle.IMAGES.items() if frame}
        sizes.update({name: (480, 320) for name, _ in SITE.PHOTOS})
        for name, (w, h) in sorted(sizes.items()):
            with self.subTest(name=name):
                self.assertEqual(picture(name), ((w, h), "JPEG" if name.endswith(".jpg") else "PNG"))
                self.assertEqual(picture(check_bundle.twin(name))[0], (2 * w, 2 * h))
        for name in ("layout.png", "background_fav_cut.png"):
            with self.subTest(name=name):
                w, h = picture(name)[0]
                self.assertEqual(picture(check_bundle.twin(name))[0], (2 * w, 2 * h))

    def test_frame_images_are_clear_over_whole_windows_and_opaque_over_their_bars(self):
        clear = {name: windows for name, (windows, _) in check_bundle.WINDOWS.items()}
        for name, windows in CLEAR.items():
            clear.setdefault(name, []).extend(windows)
        for name in sorted(set(clear) | set(OPAQUE)):
            a = alpha(name)
            for x, y, w, h in clear.get(name, []):
                with self.subTest(name=name, clear=(x, y, w, h)):
                    self.assertEqual(a.crop((x, y, x + w, y + h)).getextrema()[1], 0)
            for x, y, w, h in OPAQUE.get(name, []):
                with self.subTest(name=name, opaque=(x, y, w, h)):
                    self.assertEqual(a.crop((x, y, x + w, y + h)).getextrema()[0], 255)

    def test_map_type_labels_keep_clear_of_the_pills_rounded_ends(self):
        # The pills span x 2..66 (Map) and 4..68 (Satellite) of 70 points; the dark faces carry light
        # letters, which must not reach the 4 points inside either end.
        for name, left in (("googlebtn1.png", 2), ("satillitebtn1.png", 4)):
            for scale, file in ((1, name), (2, name.replace(".png", "@2x.png"))):
                with self.subTest(file=file), Image.open(os.path.join(BUNDLE, file)) as im:
                    lum = im.convert("RGBA").convert("L")
                    for x0 in (left + 2, left + 64 - 6):
                        band = lum.crop((x0 * scale, 8 * scale, (x0 + 4) * scale, 20 * scale))
                        self.assertLess(max(band.getdata()), 150, "letters at x %d..%d" % (x0, x0 + 4))

    def test_site_plan_is_larger_than_its_window(self):
        (w, h), _ = picture("layout.png")
        self.assertGreater(w, 310)
        self.assertGreater(h, 430)

    def test_sounds_are_short_mono_clicks(self):
        for name in check_bundle.SOUNDS:
            with self.subTest(name=name), wave.open(os.path.join(BUNDLE, name)) as wv:
                self.assertEqual((wv.getnchannels(), wv.getsampwidth(), wv.getframerate()), (1, 2, 44100))
                self.assertLess(wv.getnframes() / wv.getframerate(), 0.6)

    def test_favourites_template_is_the_empty_table(self):
        db = sqlite3.connect("file:%s?mode=ro" % os.path.join(BUNDLE, "favourites.sqlite"), uri=True)
        cols = [(r[1], r[2], r[5]) for r in db.execute("pragma table_info(zv_ft_table)")]
        rows = db.execute("select count(*) from zv_ft_table").fetchone()[0]
        db.close()
        self.assertEqual(cols, [("id", "INTEGER", 1), ("NameEntry", "TEXT", 0), ("Description", "TEXT", 0),
                                ("Lat_text", "TEXT", 0), ("Long_text", "TEXT", 0), ("Dates", "TEXT", 0),
                                ("ZIMAGE", "BLOB", 0)])
        self.assertEqual(rows, 0)

    def test_guide_pages_link_bare_bundle_files(self):
        pages = [p for p in check_bundle.check_guide(check_bundle.Bundle(BUNDLE), check_bundle.Report())
                 if p.endswith(".html")]
        self.assertGreaterEqual(len(pages), 4)
        for page in pages:
            refs = re.findall(r'(?:href|src)="([^"]+)"', read(page).decode("utf-8"))
            for ref in refs:
                with self.subTest(page=page, ref=ref):
                    self.assertNotRegex(ref, r"[/:]")


if __name__ == "__main__":
    unittest.main()
