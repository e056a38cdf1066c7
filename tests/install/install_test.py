"""`cmake --install` to a fresh prefix gives a tree that runs by itself: the programs, the demo bundle
and tiles found from the program's own folder (not the source tree), a valid desktop entry, icons
and AppStream metadata; the installed zarvello-site tours the installed bundle and writes a desktop
entry of a bundle's own that opens it.

Usage: /usr/bin/python3 install_test.py BUILD_DIR
"""

import configparser
import os
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import unittest

from PIL import Image

BUILD = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else "build")
APP_ID = "org.zarvello.Zarvello"


def exec_words(line):
    """The arguments of a desktop entry's Exec value, unquoted as the desktop entry rules say."""
    words, i = [], 0
    while i < len(line):
        if line[i] == " ":
            i += 1
            continue
        if line[i] == '"':
            i, word = i + 1, ""
            while line[i] != '"':
                if line[i] == "\\":
                    i += 1
                word += line[i]
                i += 1
            words.append(word)
            i += 1
        else:
            end = line.find(" ", i)
            end = len(line) if end < 0 else end
            words.append(line[i:end])
            i = end
    return [w.replace("%%", "%") for w in words]


def desktop_entry(path):
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(path, encoding="utf-8")
    section = entry["Desktop Entry"]
    # string values escape their backslashes once more
    return {k: re.sub(r"\\(.)", lambda m: {"s": " ", "n": "\n", "t": "\t"}.get(m.group(1), m.group(1)), v)
            for k, v in section.items()}


class InstalledTreeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="zv-install-")
        cls.prefix = os.path.join(cls.scratch, "prefix")
        cls.installed = subprocess.run(["cmake", "--install", BUILD, "--prefix", cls.prefix], capture_output=True,
                                       text=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch)

    def path(self, *parts):
        return os.path.join(self.prefix, *parts)

    def test_files_are_in_the_standard_places_and_valid(self):
        self.assertEqual(self.installed.returncode, 0, self.installed.stderr)
        for parts in (("bin", "zarvello"), ("bin", "zarvello-site"), ("share", "zarvello", "bundle", "index.html"),
                      ("share", "zarvello", "tiles", "standard.mbtiles"),
                      ("share", "zarvello", "tiles", "hybrid.mbtiles")):
            with self.subTest(file=parts):
                self.assertTrue(os.path.isfile(self.path(*parts)))
        for size in (48, 64, 128, 256):
            with Image.open(self.path("share", "icons", "hicolor", "%dx%d" % (size, size), "apps",
                                      APP_ID + ".png")) as im:
                self.assertEqual(im.size, (size, size))
        desktop = self.path("share", "applications", APP_ID + ".desktop")
        checked = subprocess.run(["desktop-file-validate", desktop], capture_output=True, text=True)
        self.assertEqual((checked.returncode, checked.stdout), (0, ""))
        self.assertEqual(desktop_entry(desktop)["Icon"], APP_ID)
        meta = subprocess.run(["appstreamcli", "validate", "--no-net", "--explain",
                               self.path("share", "metainfo", APP_ID + ".metainfo.xml")], capture_output=True,
                              text=True)
        self.assertEqual(meta.returncode, 0, meta.stdout + meta.stderr)

    def test_the_installed_app_uses_the_installed_bundle_and_tiles(self):
        # A mark only the installed copy of the tiles carries.
        db = sqlite3.connect(self.path("share", "zarvello", "tiles", "standard.mbtiles"))
        db.execute("update metadata set value = 'installed copy' where name = 'name'")
        db.commit()
        db.close()
        script = "tap 150 328\nwait 1.5\ntap 240 435\nwait 1.5\ntap 40 16\nwait 1.5\ntap 240 377\nwait 1.5\n"
        run = subprocess.run([self.path("bin", "zarvello"), "--headless", "--documents",
                              os.path.join(self.scratch, "docs"), "--shots", os.path.join(self.scratch, "shots")],
                             input=script, capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn("load file://%s/share/zarvello/bundle/index.html" % self.prefix, run.stdout)
        self.assertIn('tiles standard "installed copy"', run.stdout)

    def test_the_installed_tools_tour_the_installed_bundle(self):
        out = os.path.join(self.scratch, "preview")
        run = subprocess.run([self.path("bin", "zarvello-site"), "preview", self.path("share", "zarvello", "bundle"),
                              out], capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        self.assertIn("28 screens", run.stdout)  # six photographs in the demo
        shots = [n for n in os.listdir(out) if n.endswith(".png") and n != "contact-sheet.png"]
        self.assertEqual(len(shots), 28)

    def test_a_bundle_gets_a_desktop_entry_of_its_own(self):
        bundle = os.path.join(self.scratch, 'sites', 'my $site "one" 100%')
        shutil.copytree(self.path("share", "zarvello", "bundle"), bundle)
        data = os.path.join(self.scratch, "data")
        env = dict(os.environ, XDG_DATA_HOME=data)
        site = [self.path("bin", "zarvello-site"), "install", bundle]
        run = subprocess.run(site, capture_output=True, text=True, env=env)
        self.assertEqual(run.returncode, 0, run.stderr)
        desktop = os.path.join(data, "applications", "zarvello-quorin-castle-guide.desktop")
        checked = subprocess.run(["desktop-file-validate", desktop], capture_output=True, text=True)
        self.assertEqual((checked.returncode, checked.stdout), (0, ""))
        entry = desktop_entry(desktop)
        self.assertEqual(entry["Name"], "Quorin Castle guide")  # the guide's own title
        self.assertEqual(exec_words(entry["Exec"]), [self.path("bin", "zarvello"), "--bundle", bundle])
        with Image.open(entry["Icon"]) as im:
            self.assertEqual(im.size, (256, 256))
        removed = subprocess.run(site + ["--remove"], capture_output=True, text=True, env=env)
        self.assertEqual(removed.returncode, 0)
        self.assertFalse(os.path.exists(desktop) or os.path.exists(entry["Icon"]))

    def test_an_accented_name_keeps_its_letters_in_the_entrys_file_name(self):
        data = os.path.join(self.scratch, "data-accented")
        env = dict(os.environ, XDG_DATA_HOME=data)
        site = [self.path("bin", "zarvello-site"), "install", self.path("share", "zarvello", "bundle"),
                "--name", "Hrad Šternberk"]
        run = subprocess.run(site, capture_output=True, text=True, env=env)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(os.listdir(os.path.join(data, "applications")), ["zarvello-hrad-sternberk.desktop"])
        self.assertEqual(subprocess.run(site + ["--remove"], capture_output=True, env=env).returncode, 0)


if __name__ == "__main__":
    unittest.main()
