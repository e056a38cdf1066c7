"""zarvello-site new makes a bundle that passes the check from an author's odd photographs, text
and nothing else, and the preview's tour runs every screen of it on the headless host.

Usage: /usr/bin/python3 new_site_test.py ZARVELLO_PROGRAM
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOOLS = os.path.join(HERE, "..", "..", "tools")
COMMAND = os.path.join(TOOLS, "zarvello-site")
sys.path.insert(0, TOOLS)
from zarvello_site import check  # noqa: E402
from zarvello_site import new, preview  # noqa: E402

from PIL import Image, ImageStat  # noqa: E402

APP = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else None


def fixture_photos(folder):
    """A portrait, a panorama and a tiny picture, each red in its middle and blue at its edges, so a
    centre crop shows red; and a file that is no picture."""
    os.makedirs(folder)
    for name, (w, h), band in (("a-portrait.jpg", (900, 1600), (0, 500, 900, 1100)),
                               ("b-panorama.jpg", (4000, 700), (1500, 0, 2500, 700)),
                               ("c-tiny.png", (36, 24), (9, 6, 27, 18))):
        im = Image.new("RGB", (w, h), (30, 60, 200))
        im.paste((200, 30, 30), band)
        im.save(os.path.join(folder, name))
    with open(os.path.join(folder, "d-notes.jpg"), "wb") as f:
        f.write(b"not a picture")


def zarvello_site(*args):
    return subprocess.run([COMMAND] + list(args), capture_output=True, text=True)


class NewSiteTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="zv-new-")
        photos = os.path.join(cls.scratch, "photos")
        fixture_photos(photos)
        text = os.path.join(cls.scratch, "history.txt")
        with open(text, "wb") as f:
            f.write("Kerrow Point Light\r\n\r\nFirst lit in 1851 \u2013 keepers until 1987.\r\nOld Mac line\r"
                    "end\r\n".encode("cp1252"))
        cls.bundle = os.path.join(cls.scratch, "kerrow")
        cls.made = zarvello_site("new", cls.bundle, "--name", "Kerrow Point Lighthouse", "--coordinates",
                                 "58.6021,-3.5218", "--photos", photos, "--text", text)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch)

    def picture(self, name):
        return Image.open(os.path.join(self.bundle, name))

    def test_the_bundle_passes_the_check(self):
        self.assertEqual(self.made.returncode, 0, self.made.stdout + self.made.stderr)
        self.assertIn("d-notes.jpg is left out: it cannot be read as a picture (", self.made.stderr)
        # Only the map is left to the author: the demo tiles hold nothing at the site.
        problems, notes, _ = check.check(self.bundle)
        self.assertEqual(problems, [])
        self.assertEqual([n.split(";")[0] for n in notes], ["tiles/: the bundle has none of its own, and the demo "
                                                            "tiles the app shows instead hold no map at the site "
                                                            "(58.6021, -3.5218)"])
        self.assertIn("note: " + notes[0], self.made.stdout)

    def test_photographs_are_centre_cropped_to_the_gallery_and_the_guide(self):
        with open(os.path.join(self.bundle, "images.txt"), "rb") as f:
            self.assertEqual(f.read(), b"photo_01.jpg\r\nphoto_02.jpg\r\nphoto_03.jpg")
        for k in (1, 2, 3):
            for name, size in (("photo_%02d.jpg", (480, 320)), ("photo_%02d@2x.jpg", (960, 640)),
                               ("guide_%02d.jpg", (288, 192)), ("guide_%02d@2x.jpg", (576, 384))):
                with self.subTest(name=name % k), self.picture(name % k) as im:
                    self.assertEqual(im.size, size)
                    # the middle is the red band: the crop kept the centre
                    r, g, b = im.crop((size[0] * 2 // 5, size[1] * 2 // 5, size[0] * 3 // 5, size[1] * 3 // 5)) \
                        .resize((1, 1)).getpixel((0, 0))
                    self.assertGreater(r, 150)
                    self.assertLess(b, 100)

    def test_photographs_are_captioned_in_words_and_camera_numbers_not_at_all(self):
        with open(os.path.join(self.bundle, "photos.html"), encoding="utf-8") as f:
            captions = re.findall(r'<p class="caption">(.*?)</p>', f.read())
        self.assertEqual(captions, ["a portrait", "b panorama", "c tiny"])
        for source, expected in (("IMG_2041.JPG", ""), ("DSC01234.jpg", ""), ("PXL_20230601_101010_MP.jpg", ""),
                                 ("IMG-20230601-WA0003.jpg", ""), ("2023-06-01 10.15.22.jpg", ""),
                                 ("north-gate__at dusk.png", "north gate at dusk"), ("Chapel 2.jpg", "Chapel 2"),
                                 ("Photograph 1", "Photograph 1")):
            self.assertEqual(new.caption(source), expected, source)

    def test_a_long_name_is_whole_in_the_panels_header(self):
        import cairo
        from art import frames
        name = "Zamek Kr\u00f3lewski na Wawelu i Ogrody Kr\u00f3lewskie"
        drawn = []
        fit = frames.C.fit_font

        def recorded(*args, **kwargs):
            drawn.append(fit(*args, **kwargs))
            return drawn[-1]
        frames.C.fit_font = recorded
        self.addCleanup(setattr, frames.C, "fit_font", fit)
        ctx = cairo.Context(cairo.ImageSurface(cairo.FORMAT_ARGB32, 320, 480))
        frames.background_description_cut(ctx, 320, 480, type("Site", (), {"name": name})())
        titles = drawn[-2:]  # the header's lines, drawn last
        self.assertEqual(" ".join(titles), name)
        self.assertFalse(any(t.endswith("\u2026") for t in drawn[-2:]), drawn)

    def test_the_text_is_kept_with_plain_line_ends(self):
        with open(os.path.join(self.bundle, "Description.txt"), "rb") as f:
            self.assertEqual(f.read().decode("utf-8"), "Kerrow Point Light\n\nFirst lit in 1851 \u2013 keepers until "
                             "1987.\nOld Mac line\nend\n")
        with open(os.path.join(self.bundle, "COORD.txt"), "rb") as f:
            self.assertEqual(f.read(), b"58.6021\r\n-3.5218")

    def test_the_sites_name_is_on_the_guide_and_its_pages_leave_room_for_the_bar(self):
        with open(os.path.join(self.bundle, "index.html"), encoding="utf-8") as f:
            self.assertIn("<h1>Kerrow Point Lighthouse</h1>", f.read())
        for page in ("index.html", "history.html", "photos.html", "visit.html"):
            with open(os.path.join(self.bundle, page), encoding="utf-8") as f:
                top, _ = check.first_content(check.Bundle(self.bundle), page, f.read())
            self.assertGreaterEqual(top, check.GUIDE_TOP_SPACE, page)

    @unittest.skipIf(APP is None, "needs the zarvello program")
    def test_the_tour_runs_every_screen(self):
        out = os.path.join(self.scratch, "preview")
        run = zarvello_site("preview", "--app", APP, self.bundle, out)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        shots = [name for _, _, run_shots in preview.tours(3) for name, _ in run_shots]
        self.assertEqual(len(shots), 25)
        for name in shots:
            with self.subTest(shot=name), Image.open(os.path.join(out, name)) as im:
                self.assertEqual(im.size, (640, 960))
        with open(os.path.join(out, "events.log"), encoding="utf-8") as f:
            log = f.read()
        for event in ("push OverViewController", "push GuideViewController", "push AlbumViewController",
                      "push CameraViewController", 'alert "Alert" "\\nPlace added to your favourites!"',
                      "transition moveIn fromRight 0.200 on desView", "transition moveIn fromRight 0.300 on mapView",
                      "animate 1.000 easeInOut on bigImage"):
            self.assertIn(event, log)
        # three gallery steps, each its own photograph
        steps = [Image.open(os.path.join(out, "05-gallery-%03d.png" % k)).convert("RGB").tobytes() for k in (1, 2, 3)]
        self.assertEqual(len(set(steps)), 3)
        self.assertTrue(os.path.isfile(os.path.join(out, "contact-sheet.png")))
        with open(os.path.join(out, "events-2.log"), encoding="utf-8") as f:
            self.assertIn("present ImagePicker photoLibrary", f.read())

    def test_the_art_preview_takes_any_number_of_photographs(self):
        for entries in ("photo_01.jpg\r\nphoto_02.jpg\r\nphoto_03.jpg", "photo_02.jpg", ""):
            with self.subTest(entries=entries):
                bundle = os.path.join(self.scratch, "few")
                shutil.rmtree(bundle, ignore_errors=True)
                shutil.copytree(self.bundle, bundle)
                with open(os.path.join(bundle, "images.txt"), "w") as f:
                    f.write(entries)
                out = os.path.join(self.scratch, "art-preview")
                run = subprocess.run(["/usr/bin/python3", "-m", "art.preview", bundle, out], cwd=TOOLS,
                                     capture_output=True, text=True)
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertTrue(os.path.isfile(os.path.join(out, "preview-gallery.png")))


class PlaceholderTest(unittest.TestCase):
    def test_without_photographs_text_or_plan_every_picture_is_drawn(self):
        scratch = tempfile.mkdtemp(prefix="zv-new-")
        self.addCleanup(shutil.rmtree, scratch)
        bundle = os.path.join(scratch, "b")
        made = zarvello_site("new", bundle, "--name", "Ardmuir", "--coordinates", "-33.9,18.4")
        self.assertEqual(made.returncode, 0, made.stdout + made.stderr)
        problems, notes, _ = check.check(bundle)
        self.assertEqual((problems, [n.split(":")[0] for n in notes]), ([], ["tiles/"]))
        for name in ("photo_01.jpg", "screen.jpg", "layout.png", "background_screen.png", "gl_1.png",
                     "History_btn1.png"):
            with self.subTest(name=name), Image.open(os.path.join(bundle, name)) as im:
                spread = ImageStat.Stat(im.convert("L")).stddev[0]
                self.assertGreater(spread, 8, "%s looks blank" % name)

    def test_refuses_a_folder_in_use_and_bad_coordinates(self):
        scratch = tempfile.mkdtemp(prefix="zv-new-")
        self.addCleanup(shutil.rmtree, scratch)
        with open(os.path.join(scratch, "keep.txt"), "w") as f:
            f.write("mine")
        used = zarvello_site("new", scratch, "--name", "X", "--coordinates", "1,2")
        self.assertEqual(used.returncode, 2)
        self.assertIn("is not an empty folder", used.stderr)
        self.assertEqual(os.listdir(scratch), ["keep.txt"])
        bad = zarvello_site("new", os.path.join(scratch, "n"), "--name", "X", "--coordinates", "95,2")
        self.assertEqual(bad.returncode, 2)
        self.assertIn("latitude must lie within -90..90", bad.stderr)
        # An empty name is one, and said to be empty; a western longitude is no option.
        empty = zarvello_site("new", os.path.join(scratch, "n"), "--name", "", "--coordinates", "-3.5,-2")
        self.assertEqual((empty.returncode, empty.stderr), (2, "zarvello-site new: the site's name is empty\n"))
        self.assertFalse(os.path.exists(os.path.join(scratch, "n")))


if __name__ == "__main__":
    unittest.main()
