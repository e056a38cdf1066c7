"""Checks a generated bundle against what the app names and expects: every file present (exact
case), every image at the size of the frame it fills and its @2x twice that, the text files'
separators, the sounds' format, the favourites template's table and the guide pages' links.

Usage: /usr/bin/python3 check_bundle.py [BUNDLE_DIR]   (exit status 1 and a list when anything is off)
"""

import os
import re
import sqlite3
import sys
import wave

from PIL import Image

# image -> size in points (the frame it is drawn in)
IMAGES = {
    "screen.jpg": (320, 480), "Agreebtn1.png": (100, 40), "Agreebtn2.png": (100, 40),
    "background_screen.png": (320, 480), "gallery_btn.png": (180, 25),
    "background_description.png": (320, 480), "background_description_cut.png": (320, 480),
    "back_btn1.png": (74, 50), "back_btn2.png": (74, 50),
    "googlebtn1.png": (70, 28), "googlebtn2.png": (70, 28), "satillitebtn1.png": (70, 28), "satillitebtn2.png": (70, 28),
    "background_gallery.png": (480, 320), "gal_back_btn1.png": (77, 45), "gal_back_btn2.png": (77, 45),
    "gal_backward_btn1.png": (120, 200), "gal_backward_btn2.png": (120, 200),
    "gal_forward_btn1.png": (120, 200), "gal_forward_btn2.png": (120, 200),
    "camera1_btn1.png": (55, 35), "camera1_btn2.png": (55, 35), "map1_btn1.png": (55, 35), "map1_btn2.png": (55, 35),
    "overly_btn1.png": (73, 35), "overly_btn2.png": (73, 35), "addalbum_btn1.png": (115, 35),
    "addalbum_btn2.png": (115, 35), "cancel_btn1.png": (92, 52), "cancel_btn2.png": (92, 52),
    "row_image.png": (320, 7), "backgropund_camera.png": (320, 427), "background_map.png": (320, 480),
    "background_imageinfo.png": (320, 480), "save_btn1.png": (101, 51), "save_btn2.png": (101, 51),
    "background_fav.png": (320, 480), "fav_table_img.png": (305, 60), "background_favimg.png": (320, 480),
    "backward_btn1.png": (47, 32), "backward_btn2.png": (47, 32), "forward_btn1.png": (47, 32),
    "forward_btn2.png": (47, 32),
}
for stem in ("History", "Layout", "Location", "camera", "snapshot", "Favourites", "Guide"):
    for k in ("1", "2"):
        IMAGES["%s_btn%s.png" % (stem, k)] = (160, 58)
for n in range(1, 51):
    IMAGES["gl_%d.png" % n] = (130, 130)

OTHER = ["Description.txt", "images.txt", "COORD.txt", "index.html", "layout.png", "favourites.sqlite",
         "2.wav", "click_off.wav", "button-47.wav", "page-flip-7.wav", "background_fav_cut.png"]

# (x, y, w, h) windows that must be fully transparent in a frame image (the windows' cores: their
# edges carry a gilt line and a soft shadow), and areas that must be opaque
WINDOWS = {
    "background_screen.png": ([(0, 290, 320, 174)], [(0, 0, 320, 290), (0, 464, 320, 16)]),
    "background_description_cut.png": ([(12, 56, 296, 412)], [(0, 0, 320, 46)]),
    "background_map.png": ([(10, 50, 300, 420)], [(0, 0, 320, 42)]),
    "backgropund_camera.png": ([(45, 85, 100, 120), (175, 245, 100, 120)], [(0, 0, 320, 42)]),
    "background_imageinfo.png": ([(22, 92, 280, 27), (16, 156, 288, 90), (16, 266, 148, 214)], [(0, 0, 320, 48)]),
    "background_gallery.png": ([(16, 16, 448, 280)], []),
    "background_favimg.png": ([(12, 12, 296, 420)], []),
}


def variant(name):
    stem, ext = os.path.splitext(name)
    return stem + "@2x" + ext


def main():
    bundle = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Resources")
    present = set(os.listdir(bundle))
    problems = []

    def need(name):
        if name not in present:
            problems.append("missing %s" % name)
            return False
        return True

    photos = open(os.path.join(bundle, "images.txt"), "rb").read().decode("ascii").split("\r\n") \
        if "images.txt" in present else []
    if len(photos) < 5 or "" in photos:
        problems.append("images.txt: want five or more entries and no empty one, got %r" % photos)
    sizes = dict(IMAGES)
    for p in photos:
        sizes[p] = (480, 320)
    for name, (w, h) in sorted(sizes.items()):
        if not need(name):
            continue
        im = Image.open(os.path.join(bundle, name))
        if im.size != (w, h):
            problems.append("%s is %dx%d, frame is %dx%d" % (name, im.size[0], im.size[1], w, h))
        if name.endswith(".jpg") and im.format != "JPEG":
            problems.append("%s is not a JPEG" % name)
        if name.endswith(".png") and im.format != "PNG":
            problems.append("%s is not a PNG" % name)
        if need(variant(name)):
            im2 = Image.open(os.path.join(bundle, variant(name)))
            if im2.size != (2 * w, 2 * h):
                problems.append("%s is %dx%d, want %dx%d" % (variant(name), im2.size[0], im2.size[1], 2 * w, 2 * h))
    for name in OTHER:
        need(name)
    for name, (clear, solid) in WINDOWS.items():
        if name not in present:
            continue
        im = Image.open(os.path.join(bundle, name)).convert("RGBA")
        a = im.getchannel("A")
        for x, y, w, h in clear:
            if a.crop((x, y, x + w, y + h)).getextrema()[1] != 0:
                problems.append("%s: window %r not transparent" % (name, (x, y, w, h)))
        for x, y, w, h in solid:
            if a.crop((x, y, x + w, y + h)).getextrema()[0] != 255:
                problems.append("%s: area %r not opaque" % (name, (x, y, w, h)))
    if "layout.png" in present:
        w, h = Image.open(os.path.join(bundle, "layout.png")).size
        if w <= 310 or h <= 430:
            problems.append("layout.png %dx%d is not larger than its 310x430 window" % (w, h))
    if "COORD.txt" in present:
        lines = open(os.path.join(bundle, "COORD.txt"), "rb").read().decode("ascii").split("\r\n")
        if len(lines) != 2 or not all(re.match(r"^-?\d+\.\d+$", v) for v in lines):
            problems.append("COORD.txt: want latitude CR LF longitude, got %r" % lines)
    if "Description.txt" in present:
        text = open(os.path.join(bundle, "Description.txt"), "rb").read().decode("ascii")
        for pat in (r"https://[\w.-]+\.example\.org/", r"\+44 1632 960 \d{3}", r"[\w.]+@[\w.-]+\.example\.org"):
            if not re.search(pat, text):
                problems.append("Description.txt: nothing like %s" % pat)
    for name in ("2.wav", "click_off.wav", "button-47.wav", "page-flip-7.wav"):
        if name not in present:
            continue
        with wave.open(os.path.join(bundle, name)) as wv:
            fmt = (wv.getnchannels(), wv.getsampwidth(), wv.getframerate())
            secs = wv.getnframes() / float(wv.getframerate())
        if fmt != (1, 2, 44100) or secs >= 0.6:
            problems.append("%s: %r, %.3f s" % (name, fmt, secs))
    if "favourites.sqlite" in present:
        db = sqlite3.connect("file:%s?mode=ro" % os.path.join(bundle, "favourites.sqlite"), uri=True)
        cols = [(r[1], r[2], r[5]) for r in db.execute("pragma table_info(zv_ft_table)")]
        rows = db.execute("select count(*) from zv_ft_table").fetchone()[0] if cols else None
        db.close()
        want = [("id", "INTEGER", 1), ("NameEntry", "TEXT", 0), ("Description", "TEXT", 0), ("Lat_text", "TEXT", 0),
                ("Long_text", "TEXT", 0), ("Dates", "TEXT", 0), ("ZIMAGE", "BLOB", 0)]
        if cols != want or rows != 0:
            problems.append("favourites.sqlite: columns %r, rows %r" % (cols, rows))
    # guide pages: every page reachable from index.html, every link and picture in the bundle
    seen, pending = set(), ["index.html"]
    while pending:
        page = pending.pop()
        if page in seen or not need(page):
            continue
        seen.add(page)
        src = open(os.path.join(bundle, page), encoding="utf-8").read()
        for ref in re.findall(r'(?:href|src)="([^"]+)"', src):
            if "/" in ref or ":" in ref:
                problems.append("%s: reference %s is not a bare bundle file" % (page, ref))
            elif ref.endswith(".html"):
                pending.append(ref)
            else:
                need(ref)
    if len(seen) < 4:
        problems.append("guide: only %d pages reachable from index.html" % len(seen))
    total = sum(os.path.getsize(os.path.join(bundle, f)) for f in present)
    if problems:
        print("\n".join(problems))
        sys.exit(1)
    print("bundle ok: %d files, %.1f MB, %d photographs, %d guide pages" % (len(present), total / 1e6, len(photos), len(seen)))


if __name__ == "__main__":
    main()
