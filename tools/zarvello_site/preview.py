"""zarvello-site preview: every screen of a bundle as pictures, and one contact sheet.

Runs the app itself on its headless host with a tour that reaches every screen through the app's
own fixed controls (the menu tiles, back and close buttons, arrows, the camera's shutter), never
through the bundle's content, so it works on any bundle: the intro, the main menu, the history
(and scrolled), every gallery photograph, the site plan (and zoomed), the guide (and scrolled),
the site map with its pin (standard and hybrid), the capture screen in camera, map and overlay
modes, the save form, the album before and after a favourite is saved, its detail view and its
enlarged picture; then, in a second run without a camera, the capture screen's library
configuration and the photo library. The favourite is saved in a folder of its own, so no
visitor's favourites change.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

from PIL import Image, ImageDraw, ImageFont

from zarvello_site import check

MOST_PHOTOS = 60  # gallery steps shot; a longer gallery is stepped through, its first ones shot
SHEET_COLUMNS, THUMB = 6, (200, 300)
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


class Script:
    def __init__(self):
        self.lines, self.shots = [], []

    def shot(self, name, caption):
        self.lines.append("shot %s.png" % name)
        self.shots.append((name + ".png", caption))

    def text(self):
        return "\n".join(self.lines) + "\n"


def tours(photos):
    """[(camera setting, script, [(shot, caption)])]: the runs of the tour, in order."""
    main, library = tour(photos), library_tour()
    return [("test",) + main, ("none",) + library]


def library_tour():
    """Without a camera: the capture screen opens on the site's map, its album button on the library."""
    script = Script()
    script.lines += ["tap 150 328", "wait 1.5", "tap 80 377", "wait 1.5"]
    script.shot("22-capture-library", "capture: no camera")
    script.lines += ["tap 258 16", "wait 1.5"]
    script.shot("23-photo-library", "photo library")
    return script.text(), script.shots


def tour(photos):
    """The camera run's script and the names of its shots, in order."""
    script = Script()
    shot = script.shot

    def do(*commands):
        script.lines.extend(commands)

    shot("01-intro", "intro")
    do("tap 150 328", "wait 1.5")
    shot("02-main", "main menu")
    do("tap 80 319", "wait 1")
    shot("03-history", "history")
    do("drag 160 420 160 120 0.6", "wait 0.5")
    shot("04-history-scrolled", "history, scrolled")
    do("tap 22 26", "wait 1.5")
    do("tap 160 150", "wait 1")
    for k in range(max(1, photos)):
        if k:
            do("tap 160 417", "wait 1")
        if k < MOST_PHOTOS:
            shot("05-gallery-%03d" % (k + 1), "gallery %d of %d" % (k + 1, photos) if photos else "gallery, empty")
    do("tap 287 43", "wait 1.5")
    do("tap 240 319", "wait 1.5")
    shot("06-layout", "site plan")
    do("pinch 160 265 1.8 0.6", "wait 1")
    shot("07-layout-zoomed", "site plan, zoomed")
    do("tap 22 26", "wait 1.5")
    do("tap 240 435", "wait 1.5")
    shot("08-guide", "guide")
    do("drag 160 420 160 120 0.6", "wait 1")
    shot("09-guide-scrolled", "guide, scrolled")
    do("tap 40 16", "wait 1.5")
    do("tap 240 377", "wait 1.5", "tap 159 240", "wait 0.6")
    shot("10-site-map", "site map")
    do("tap 280 449", "wait 1")
    shot("11-site-map-hybrid", "site map, hybrid")
    do("tap 22 26", "wait 1.5")
    do("tap 80 435", "wait 1.5")
    shot("12-album-empty", "favourites, none yet")
    do("tap 56 26", "wait 1.5")
    do("tap 80 377", "wait 1.5")
    shot("13-capture-camera", "capture: camera")
    do("tap 92 17", "wait 1")
    shot("14-capture-map", "capture: map")
    do("tap 158 17", "wait 1")
    shot("15-capture-overlay", "capture: overlay")
    do("tap 35 17", "wait 1", "tap 160 453", "wait 1", "tap 60 103", "type A first favourite", "wait 0.5")
    shot("16-save-form", "save form")
    do("tap 278 23", "wait 1")
    shot("17-saved", "saved")
    do("tap 160 280", "wait 0.5", "cancel-picker", "wait 1.5")
    do("tap 80 435", "wait 2")
    shot("18-album", "favourites")
    do("tap 160 80", "wait 2")
    shot("19-favourite", "a favourite")
    do("tap 90 370", "wait 1.2")
    shot("20-favourite-enlarged", "its picture")
    do("tap 40 20", "wait 1.2", "tap 40 20", "wait 1.5", "tap 56 26", "wait 1.5")
    shot("21-main-again", "main menu again")
    return script.text(), script.shots


def gallery_size(bundle):
    """The number of gallery steps, as the app counts them."""
    path = os.path.join(bundle, "images.txt")
    if not os.path.isfile(path):
        return 0
    with open(path, "rb") as f:
        text, _ = check.decode_text(f.read(check.TEXT_LIMIT))
    return len(text.split("\r\n"))


def site_position(bundle):
    """"LAT,LON" from COORD.txt as the app reads it, or None."""
    path = os.path.join(bundle, "COORD.txt")
    if not os.path.isfile(path):
        return None
    with open(path, "rb") as f:
        text, _ = check.decode_text(f.read(check.TEXT_LIMIT))
    entries = text.split("\r\n")
    values = [check.float_value(e) for e in entries[:2]] if len(entries) >= 2 else []
    if len(values) != 2 or None in values or abs(values[0]) > 90 or abs(values[1]) > 180:
        return None
    return "%.7g,%.7g" % tuple(values)


def first_photo(bundle):
    """The gallery's first photograph, for the photo library to show, or None."""
    path = os.path.join(bundle, "images.txt")
    if not os.path.isfile(path):
        return None
    with open(path, "rb") as f:
        text, _ = check.decode_text(f.read(check.TEXT_LIMIT))
    name = text.split("\r\n")[0]
    candidate = os.path.join(bundle, name)
    if name and "/" not in name and os.path.isfile(candidate) and name.lower().endswith((".jpg", ".jpeg", ".png")):
        return candidate
    return None


def find_app(given):
    """The zarvello program: the one named, the one installed beside these tools, the build tree's, or PATH's."""
    if given:
        return given
    tools = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    for candidate in (os.path.join(tools, "..", "..", "..", "bin", "zarvello"),
                      os.path.join(tools, "..", "build", "Classes", "zarvello")):
        if os.access(candidate, os.X_OK) and os.path.isfile(candidate):
            return os.path.normpath(candidate)
    return shutil.which("zarvello")


def contact_sheet(out, shots, title):
    cols = min(SHEET_COLUMNS, len(shots))
    rows = (len(shots) + cols - 1) // cols
    gap, caption, head = 12, 22, 40
    w, h = THUMB
    sheet = Image.new("RGB", (gap + cols * (w + gap), head + rows * (h + caption + gap)), (28, 31, 36))
    draw = ImageDraw.Draw(sheet)
    big, small = ImageFont.truetype(FONT, 18), ImageFont.truetype(FONT, 12)
    draw.text((gap, 11), title, font=big, fill=(236, 238, 240))
    for k, (name, text) in enumerate(shots):
        x, y = gap + (k % cols) * (w + gap), head + (k // cols) * (h + caption + gap)
        with Image.open(os.path.join(out, name)) as im:
            sheet.paste(im.convert("RGB").resize((w, h), Image.LANCZOS), (x, y))
        draw.text((x + w / 2, y + h + 5), text, font=small, fill=(200, 204, 208), anchor="mt")
    path = os.path.join(out, "contact-sheet.png")
    sheet.save(path, optimize=True)
    return path


def parse_args(argv):
    parser = argparse.ArgumentParser(prog="zarvello-site preview", description="Shows every screen of a bundle "
                                     "as the app draws it, in pictures and one contact sheet.")
    parser.add_argument("bundle", metavar="DIR")
    parser.add_argument("out", metavar="OUT", help="the folder for the pictures")
    parser.add_argument("--app", metavar="PROGRAM", help="the zarvello program (default: the one installed here)")
    parser.add_argument("--tiles", metavar="FOLDER", help="map tiles (default: the app's own choice)")
    parser.add_argument("--scale", default="2", help="pixels per point (default 2)")
    return parser.parse_args(argv)


def main(argv):
    args = parse_args(argv)
    if not os.path.isdir(args.bundle):
        print("zarvello-site preview: no bundle folder at %s" % check.printable(args.bundle), file=sys.stderr)
        return 2
    app = find_app(args.app)
    if not app:
        print("zarvello-site preview: cannot find the zarvello program; name it with --app", file=sys.stderr)
        return 2
    if not shutil.which(app):
        print("zarvello-site preview: %s is not a program that can be run" % check.printable(app), file=sys.stderr)
        return 2
    try:
        os.makedirs(args.out, exist_ok=True)
    except OSError as e:
        print("zarvello-site preview: cannot make the folder %s: %s" % (check.printable(args.out),
                                                                         check.printable(e.strerror or str(e))),
              file=sys.stderr)
        return 2
    position = site_position(args.bundle)
    shots = []
    with tempfile.TemporaryDirectory(prefix="zarvello-preview-") as scratch:
        for sub in ("documents", "photos"):
            os.mkdir(os.path.join(scratch, sub))
        first = first_photo(args.bundle)
        if first:
            shutil.copyfile(first, os.path.join(scratch, "photos", os.path.basename(first)))
        for k, (camera, script, run_shots) in enumerate(tours(gallery_size(args.bundle))):
            shots += run_shots
            with open(os.path.join(scratch, "tour.zvs"), "w") as f:
                f.write(script)
            command = [app, "--headless", "--bundle", os.path.abspath(args.bundle), "--script",
                       os.path.join(scratch, "tour.zvs"), "--shots", os.path.abspath(args.out), "--scale", args.scale,
                       "--documents", os.path.join(scratch, "documents"), "--photos", os.path.join(scratch, "photos"),
                       "--camera", camera, "--location", "fixed:" + position if position else "none"]
            if args.tiles:
                command += ["--tiles", args.tiles]
            log_path = os.path.join(args.out, "events.log" if k == 0 else "events-%d.log" % (k + 1))
            with open(log_path, "wb") as log:
                run = subprocess.run(command, stdout=log, stderr=subprocess.PIPE)
            if run.returncode != 0:
                sys.stderr.write(run.stderr.decode("utf-8", "replace"))
                print("zarvello-site preview: the app stopped with status %d (its log: %s)" %
                      (run.returncode, log_path), file=sys.stderr)
                return 1
    made = [(n, c) for n, c in shots if os.path.isfile(os.path.join(args.out, n))]
    if len(made) != len(shots):
        print("zarvello-site preview: %d of %d screens were not shot" % (len(shots) - len(made), len(shots)),
              file=sys.stderr)
        return 1
    title = os.path.basename(os.path.normpath(os.path.abspath(args.bundle)))
    sheet = contact_sheet(args.out, made, "%s: %d screens" % (title, len(made)))
    print("%d screens in %s; all of them on %s" % (len(made), args.out, sheet))
    return 0
