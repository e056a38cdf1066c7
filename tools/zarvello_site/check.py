"""Checks a site bundle against what the app does with it, and says for each finding what the
visitor will see.

A bundle passes when the visitor sees every screen as its author meant: any photographs, any
history text, any coordinates the app reads, pictures at any resolution that fits their frames.
Two kinds of finding:
  problem  the visitor sees something missing or wrong: a blank button, a silent click, a
           stretched or repeated picture, an empty gallery step, a guide link that leads nowhere,
           a map with no place to show. Exit status 1.
  note     the app copes and the visitor sees what was meant, with a difference worth knowing:
           a picture drawn from its 1x file on a sharp screen, a favourites album that starts
           with entries. Printed with --notes; they do not fail the check.

The app's own bounds are checked as the app applies them: text files past 4 MiB are cut
(platform/core/TextFile.h), sounds past 10 s or 192 kHz are silent (platform/sound/WavFile.h).
What one bundle is expected to hold beyond this (the demo's photographs, contact lines, exact
sizes) belongs to that bundle's own test (tests/bundle/demo_bundle_test.py for Resources/).

Usage: zarvello-site check [--notes] [--tiles FOLDER] BUNDLE_DIR
Exit status: 0 no problem, 1 problems found, 2 the bundle cannot be read.
"""

import html.parser
import math
import os
import posixpath
import re
import sqlite3
import struct
import sys
import urllib.parse

from PIL import Image

from content.template import SCHEMA

TEXT_LIMIT = 4 << 20  # bytes: platform/core/TextFile.h kTextFileLimit
SOUND_SECONDS = 10  # platform/sound/WavFile.h kMaxSoundSeconds
SOUND_RATE = 192000  # platform/sound/WavFile.h kMaxSampleRate

# Where each named picture shows, and the frame it fills in points.
INTRO, MENU, HISTORY, MAP = "the intro screen", "the main menu", "the history panel", "the site map panel"
GALLERY, CAPTURE, ALBUM = "the gallery", "the capture screen", "the favourites album"
GUIDE, LAYOUT = "the guide screen", "the layout screen"

IMAGES = {
    "screen.jpg": ((320, 480), [INTRO]), "Agreebtn1.png": ((100, 40), [INTRO]),
    "Agreebtn2.png": ((100, 40), [INTRO]), "background_screen.png": ((320, 480), [MENU]),
    "gallery_btn.png": ((180, 25), [MENU]), "background_description.png": ((320, 480), [HISTORY, MAP]),
    "background_description_cut.png": ((320, 480), [HISTORY, MAP, LAYOUT]),
    "back_btn1.png": ((74, 50), [HISTORY, MAP, LAYOUT]), "back_btn2.png": ((74, 50), [HISTORY, MAP, LAYOUT]),
    "googlebtn1.png": ((70, 28), [MAP]), "googlebtn2.png": ((70, 28), [MAP]),
    "satillitebtn1.png": ((70, 28), [MAP]), "satillitebtn2.png": ((70, 28), [MAP]),
    "background_gallery.png": ((480, 320), [GALLERY]), "gal_back_btn1.png": ((77, 45), [GALLERY]),
    "gal_back_btn2.png": ((77, 45), [GALLERY]), "gal_backward_btn1.png": ((120, 200), [GALLERY]),
    "gal_backward_btn2.png": ((120, 200), [GALLERY]), "gal_forward_btn1.png": ((120, 200), [GALLERY]),
    "gal_forward_btn2.png": ((120, 200), [GALLERY]),
    "camera1_btn1.png": ((55, 35), [CAPTURE]), "camera1_btn2.png": ((55, 35), [CAPTURE]),
    "map1_btn1.png": ((55, 35), [CAPTURE]), "map1_btn2.png": ((55, 35), [CAPTURE]),
    "overly_btn1.png": ((73, 35), [CAPTURE]), "overly_btn2.png": ((73, 35), [CAPTURE]),
    "addalbum_btn1.png": ((115, 35), [CAPTURE]), "addalbum_btn2.png": ((115, 35), [CAPTURE]),
    "cancel_btn1.png": ((92, 52), [CAPTURE, ALBUM, GUIDE]), "cancel_btn2.png": ((92, 52), [CAPTURE, ALBUM, GUIDE]),
    "row_image.png": ((320, 7), [CAPTURE]), "backgropund_camera.png": ((320, 427), [CAPTURE]),
    "background_map.png": ((320, 480), [CAPTURE, GUIDE]),
    "background_imageinfo.png": ((320, 480), [CAPTURE, ALBUM]),
    "save_btn1.png": ((101, 51), [CAPTURE]), "save_btn2.png": ((101, 51), [CAPTURE]),
    "background_fav.png": ((320, 480), [ALBUM]), "background_fav_cut.png": (None, [ALBUM]),
    "fav_table_img.png": ((305, 60), [ALBUM]), "background_favimg.png": ((320, 480), [ALBUM]),
    "backward_btn1.png": ((47, 32), [GUIDE]), "backward_btn2.png": ((47, 32), [GUIDE]),
    "forward_btn1.png": ((47, 32), [GUIDE]), "forward_btn2.png": ((47, 32), [GUIDE]),
    "layout.png": (None, [LAYOUT]),
}
for _stem in ("History", "Layout", "Location", "camera", "snapshot", "Favourites", "Guide"):
    for _k in ("1", "2"):
        IMAGES["%s_btn%s.png" % (_stem, _k)] = ((160, 58), [MENU])
EMBLEM = ["gl_%d.png" % n for n in range(1, 51)]
for _name in EMBLEM:
    IMAGES[_name] = ((130, 130), [INTRO])

# Pictures laid as pattern backgrounds: repeated from the top left, not scaled. The rest fill their
# frame (scaled to it) or, with no frame (None above), show at their own size.
PATTERNS = {"screen.jpg", "background_description.png", "background_fav.png"}

# Frame images laid over content, with the content's window (x, y, w, h) and what lies beneath.
WINDOWS = {
    "background_description_cut.png": ([(12, 56, 296, 412)], "the history text, the site map and the site plan"),
    "background_map.png": ([(10, 50, 300, 420)], "the capture screen's map and the guide pages"),
    "backgropund_camera.png": ([(45, 85, 100, 120), (175, 245, 100, 120)], "the camera picture"),
    "background_imageinfo.png": ([(22, 92, 280, 27), (16, 156, 288, 90), (16, 266, 148, 214)],
                                 "the name, the description and the picture"),
    "background_gallery.png": ([(16, 16, 448, 280)], "the photograph"),
    "background_favimg.png": ([(12, 12, 296, 420)], "the enlarged picture"),
}

SOUNDS = {
    "click_off.wav": "a button is touched",
    "2.wav": "a screen or panel opens",
    "button-47.wav": "the gallery's arrows are touched",
    "page-flip-7.wav": "the visitor returns to the main menu or leaves the intro",
}

# Pictures drawn at their own size: the size their screen is laid out for (None: any size serves).
OWN_SIZE = {"background_fav_cut.png": (320, 52), "layout.png": None}

FAVOURITE_COLUMNS = ["NameEntry", "Description", "Lat_text", "Long_text", "Dates", "ZIMAGE"]

# The guide screen's bar covers the top of every page; the demo's pages begin with this much space.
GUIDE_BAR, GUIDE_TOP_SPACE = 44, 52


def twin(name):
    stem, ext = os.path.splitext(name)
    return stem + "@2x" + ext


def wanted(name, frame):
    """The size a picture should have, in points and in pixels at both scales."""
    base = name.replace("@2x", "")
    if frame is None:
        frame = OWN_SIZE.get(base)
        if frame is None:
            return "any size serves: it shows at its own size, and %s at twice that size is drawn sharper" % twin(base)
    w, h = frame
    return "it should be %dx%d points: %dx%d pixels, and %dx%d pixels as %s" % (w, h, w, h, 2 * w, 2 * h, twin(base))


def places(names):
    return names[0] if len(names) == 1 else ", ".join(names[:-1]) + " and " + names[-1]


def printable(text):
    """Control characters from the bundle's names and texts shown as \\xNN, never sent to the terminal."""
    return re.sub(r"[\x00-\x1f\x7f-\x9f]", lambda m: "\\x%02X" % ord(m.group(0)), text)


class Report:
    def __init__(self):
        self.problems, self.notes = [], []

    def problem(self, subject, fault, seen, fix=None):
        self.problems.append(printable("%s: %s; %s%s." % (subject, fault, seen, "; " + fix if fix else "")))

    def note(self, subject, fault, seen, fix=None):
        self.notes.append(printable("%s: %s; %s%s." % (subject, fault, seen, "; " + fix if fix else "")))


class Bundle:
    def __init__(self, folder):
        self.folder = folder
        self.files = set(os.listdir(folder))
        self.lower = {f.lower(): f for f in self.files}

    def path(self, name):
        return os.path.join(self.folder, name)

    def has(self, name):
        return name in self.files and os.path.isfile(self.path(name))

    def missing(self, name):
        """Why `name` is not found, or None when it is there."""
        if self.has(name):
            return None
        other = self.lower.get(name.lower())
        if other and other != name:
            return "is missing (there is %s, but names must match in letter case)" % other
        return "is missing"

    def read_text(self, name):
        """The bytes the app reads (at most TEXT_LIMIT) and whether the file was longer."""
        with open(self.path(name), "rb") as f:
            data = f.read(TEXT_LIMIT + 1)
        return data[:TEXT_LIMIT], len(data) > TEXT_LIMIT


def decode_text(data):
    """The text as the app decodes it (platform/core/TextFile.cpp)."""
    if data.startswith(b"\xef\xbb\xbf"):
        return data[3:].decode("utf-8", "replace"), None
    if data.startswith(b"\xff\xfe"):
        return data[2:].decode("utf-16-le", "replace"), None
    if data.startswith(b"\xfe\xff"):
        return data[2:].decode("utf-16-be", "replace"), None
    try:
        return data.decode("utf-8"), None
    except UnicodeDecodeError:
        return data.decode("latin-1"), "it is not UTF-8 and has no byte-order mark, so it is read as Latin-1"


def read_text_file(bundle, report, name, where):
    """The decoded text of a bundle text file, or None when it is missing; reports a cut or Latin-1."""
    why = bundle.missing(name)
    if why:
        return None
    data, cut = bundle.read_text(name)
    if cut:
        report.problem(name, "is longer than %d bytes" % TEXT_LIMIT, "the rest of it is left out of %s" % where)
    text, fallback = decode_text(data)
    if fallback and any(b >= 0x80 for b in data):
        report.note(name, fallback, "letters outside ASCII in %s show as Latin-1 reads them" % where)
    return text


# --- pictures ---------------------------------------------------------------------------------

class Picture:
    def __init__(self, path, size):
        self.path, self.size = path, size

    def alpha(self):
        with Image.open(self.path) as im:
            return im.convert("RGBA").getchannel("A")


def open_picture(path):
    """The size of a PNG or JPEG that the app can decode, or a reason why not."""
    with open(path, "rb") as f:
        head = f.read(4)
    if not (head.startswith(b"\x89PNG") or head.startswith(b"\xff\xd8\xff")):
        return "is neither a PNG nor a JPEG"
    try:
        with Image.open(path) as im:
            im.load()  # a header alone says nothing of a file cut short
            return Picture(path, im.size)
    except Exception as e:  # PIL raises many kinds for damaged files
        return "cannot be decoded (%s)" % e


def aspect_differs(size, frame):
    (w, h), (fw, fh) = size, frame
    return abs((w / h) / (fw / fh) - 1) > 0.02


def check_picture_size(report, label, size, frame, pattern, where, density):
    """Findings for one picture drawn `density` pixels a point into `frame` points."""
    pw, ph = size[0] / density, size[1] / density
    fw, fh = frame
    shown = "%gx%g points" % (pw, ph)
    if pattern:
        if (pw, ph) == (fw, fh):
            return
        parts = []
        if pw < fw or ph < fh:
            parts.append("repeats to fill its %dx%d view" % (fw, fh))
        if pw > fw or ph > fh:
            parts.append("is cut at the right and bottom edges")
        report.problem(label, "is %s, not %dx%d" % (shown, fw, fh), "%s, it %s" % (where, " and ".join(parts)),
                       wanted(label, frame))
        return
    if aspect_differs((pw, ph), frame):
        report.problem(label, "is %s, its frame %dx%d" % (shown, fw, fh), "%s, it shows stretched to the frame" % where,
                       wanted(label, frame))
    elif pw < fw * 0.98:
        report.note(label, "is %s, smaller than its %dx%d frame" % (shown, fw, fh),
                    "%s, it shows enlarged and soft" % where, wanted(label, frame))


def check_windows(report, label, picture, frame, windows, beneath):
    """Findings for a frame image laid over content: its windows, in frame points, must let it show."""
    alpha = picture.alpha()
    sx, sy = picture.size[0] / frame[0], picture.size[1] / frame[1]
    for x, y, w, h in windows:
        # Only the middle half of each window must be clear: frames may reach into its edges.
        box = [round(x + w / 4) * sx, round(y + h / 4) * sy, round(x + 3 * w / 4) * sx, round(y + 3 * h / 4) * sy]
        region = alpha.crop([round(v) for v in box])
        mean = sum(region.getdata()) / max(1, region.width * region.height)
        if mean > 127:
            report.problem(label, "is mostly opaque over the middle of its window %r" % ((x, y, w, h),),
                           "%s cannot be seen there" % beneath)


def check_image(bundle, report, name, frame, where, pattern=False, what=None):
    what = what or "nothing shows in its place"
    why = bundle.missing(name)
    if why:
        if name.endswith("2.png") and "_btn" in name:
            report.problem(name, why, "%s, the button shows nothing while the finger is on it" % where,
                           wanted(name, frame))
        else:
            report.problem(name, why, "%s, %s" % (where, what), wanted(name, frame))
        return
    im = open_picture(bundle.path(name))
    if isinstance(im, str):
        report.problem(name, im, "%s, %s" % (where, what), wanted(name, frame))
        return
    if frame:
        check_picture_size(report, name, im.size, frame, pattern, where, 1)
    if name in WINDOWS:
        check_windows(report, name, im, frame, *WINDOWS[name])
    hi = twin(name)
    if not bundle.has(hi):
        report.note(name, "has no %s" % hi, "on a scale-2 screen it is drawn from the 1x picture, less sharp")
        return
    im2 = open_picture(bundle.path(hi))
    if isinstance(im2, str):
        report.note(hi, im2, "on a scale-2 screen %s is drawn from the 1x picture, less sharp" % name)
        return
    if frame:
        check_picture_size(report, hi, im2.size, frame, pattern, where + " on a scale-2 screen", 2)
    else:
        w, h = im.size
        if im2.size != (2 * w, 2 * h):
            report.problem(hi, "is %dx%d, not twice %s's %dx%d" % (im2.size + (name, w, h)),
                           "%s, on a scale-2 screen, it shows at another size than on others" % where,
                           "it should be %dx%d pixels" % (2 * w, 2 * h))
    if name in WINDOWS:
        check_windows(report, hi, im2, frame, *WINDOWS[name])


# --- text files -------------------------------------------------------------------------------

def check_gallery(bundle, report):
    text = read_text_file(bundle, report, "images.txt", GALLERY)
    if text is None:
        report.problem("images.txt", bundle.missing("images.txt"), "the gallery shows no photographs")
        return []
    entries = text.split("\r\n")
    if len(entries) == 1 and "\n" in text:
        report.problem("images.txt", "its lines end with a bare line feed, not CR LF",
                       "the whole file reads as one entry and the gallery shows no photograph")
        return []
    for i, entry in enumerate(entries):
        step = "at gallery step %d of %d" % (i + 1, len(entries))
        if entry == "":
            last = " (the file ends with CR LF)" if i == len(entries) - 1 else ""
            report.problem("images.txt", "entry %d is empty%s" % (i + 1, last), "%s, no photograph shows" % step)
        elif "/" in entry or entry in (".", "..") or "\0" in entry:
            report.problem("images.txt", "entry %d, %r, is not a plain file name" % (i + 1, entry),
                           "%s, no photograph shows" % step)
        else:
            check_image(bundle, report, entry, (480, 320), step, pattern=True, what="no photograph shows")
    return entries


NUMBER = re.compile(r"[ \t\n\r\f\v]*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?")


def float_value(text):
    """The number at the start of `text` as the app reads it (single precision), or None."""
    m = NUMBER.match(text)
    if not m:
        return None
    return struct.unpack("f", struct.pack("f", float(m.group(0))))[0]


def check_coordinates(bundle, report):
    """The site's (latitude, longitude) as the app reads them, or None."""
    where = "the site map panel and the capture screen's map"
    text = read_text_file(bundle, report, "COORD.txt", where)
    if text is None:
        report.problem("COORD.txt", bundle.missing("COORD.txt"), "%s have no site position to show" % where)
        return None
    entries = text.split("\r\n")
    if len(entries) < 2:
        bare = " (its lines end with a bare line feed, not CR LF)" if "\n" in text else ""
        report.problem("COORD.txt", "holds one entry, not a latitude and a longitude%s" % bare,
                       "%s have no site position to show" % where)
        return None
    position = []
    for entry, what, bound in ((entries[0], "latitude", 90), (entries[1], "longitude", 180)):
        value = float_value(entry)
        if value is None:
            report.problem("COORD.txt", "the %s %r does not begin with a number" % (what, entry),
                           "it reads as 0, and %s show a place at %s 0" % (where, what))
        elif abs(value) > bound:
            report.problem("COORD.txt", "the %s %s is beyond %d" % (what, entry.strip(), bound),
                           "%s cannot show the site" % where)
        position.append(value or 0.0)
    return tuple(position)


# --- map tiles --------------------------------------------------------------------------------

TILE_SETS = {"standard.mbtiles": "the standard map", "hybrid.mbtiles": "the hybrid map"}


def tile_at(lat, lon, zoom):
    """The (column, TMS row) of the Web Mercator tile holding a position."""
    n = 1 << zoom
    lat = max(-85.0511, min(85.0511, lat))
    x = min(n - 1, int((lon + 180.0) / 360.0 * n))
    r = math.radians(lat)
    y = min(n - 1, max(0, int((1.0 - math.asinh(math.tan(r)) / math.pi) / 2.0 * n)))
    return x, n - 1 - y


def check_tiles(folder, position, report):
    """Findings for the tile sets in `folder`: each must hold the site's tile at each of its zooms."""
    for name, what in TILE_SETS.items():
        path = os.path.join(folder, name)
        label = os.path.join(os.path.basename(os.path.normpath(folder)), name)
        if not os.path.isfile(path):
            continue
        try:
            db = sqlite3.connect("file:%s?mode=ro" % urllib.parse.quote(path), uri=True)
            try:
                zooms = [r[0] for r in db.execute("select distinct zoom_level from tiles order by zoom_level")]
                lacking = [z for z in zooms if not db.execute(
                    "select 1 from tiles where zoom_level = ? and tile_column = ? and tile_row = ?",
                    (z,) + tile_at(position[0], position[1], z)).fetchone()]
            finally:
                db.close()
        except sqlite3.Error as e:
            report.problem(label, "is not a readable MBTiles file (%s)" % e, "%s shows an empty grid" % what)
            continue
        if not zooms:
            report.problem(label, "holds no tiles", "%s shows an empty grid" % what)
        elif lacking:
            report.problem(label, "holds no tile at the site (%.6g, %.6g) at zoom %s" %
                           (position[0], position[1], ", ".join(map(str, lacking))),
                           "%s shows an empty grid round the site there" % what,
                           "make the tiles over an area that includes the site")


def default_tiles():
    """The demo tiles the app shows when a bundle has no tiles/ of its own: beside the tools, in the
    source tree and installed alike."""
    return os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tiles"))


def check_default_tiles(folder, position, report):
    """A note when the demo tiles, which the app falls back on, hold nothing at the site."""
    inner = Report()
    check_tiles(folder, position, inner)
    if inner.problems:
        report.note("tiles/", "the bundle has none of its own, and the demo tiles the app shows instead hold no "
                    "map at the site (%.6g, %.6g)" % position,
                    "the site map panel and the capture screen's map show an empty grid round the pin",
                    "make the site's own with zarvello-site tiles BUNDLE --osm EXTRACT.osm.pbf")


def check_history(bundle, report):
    text = read_text_file(bundle, report, "Description.txt", HISTORY)
    if text is None:
        report.problem("Description.txt", bundle.missing("Description.txt"), "the history panel shows no text")
    elif not text.strip():
        report.problem("Description.txt", "holds no text", "the history panel is empty")


# --- sounds -----------------------------------------------------------------------------------

def wav_fault(path):
    """Why the app would not play this WAV file (platform/sound/WavFile.cpp), or None."""
    size = os.path.getsize(path)
    with open(path, "rb") as f:
        head = f.read(12)
        if len(head) < 12 or head[:4] != b"RIFF" or head[8:12] != b"WAVE":
            return "is not a RIFF WAVE file"
        fmt, pos = None, 12
        while size - pos >= 8:
            f.seek(pos)
            cid, csize = struct.unpack("<4sI", f.read(8))
            body, remaining = pos + 8, size - pos - 8
            if cid == b"fmt ":
                if fmt or csize > remaining or csize < 16:
                    return "has a damaged fmt chunk"
                raw = f.read(min(csize, 40))
                tag, channels, rate, _, align, bits = struct.unpack("<HHIIHH", raw[:16])
                if tag == 0xFFFE and len(raw) >= 26:
                    tag = struct.unpack("<H", raw[24:26])[0]
                if not (tag == 1 and bits in (8, 16, 24, 32)) and not (tag == 3 and bits == 32):
                    return "is encoded as format %d with %d-bit samples, which the app does not play" % (tag, bits)
                if not 1 <= channels <= 8:
                    return "has %d channels (the app plays 1 to 8)" % channels
                if not 1 <= rate <= SOUND_RATE:
                    return "has a sample rate of %d Hz (the app plays up to %d)" % (rate, SOUND_RATE)
                if align != channels * bits // 8:
                    return "has a block size that does not match its channels and samples"
                fmt = (channels * bits // 8, rate)
            elif cid == b"data":
                if not fmt:
                    return "has its data before its format"
                seconds = min(csize, remaining) // fmt[0] / fmt[1]
                if seconds > SOUND_SECONDS:
                    return "lasts %.1f s, longer than the %d s a sound may last" % (seconds, SOUND_SECONDS)
                return None
            step = csize + (csize & 1)
            if step >= remaining:
                break
            pos = body + step
    return "has no sound data"


def check_sounds(bundle, report):
    for name, when in SOUNDS.items():
        why = bundle.missing(name) or wav_fault(bundle.path(name))
        if why:
            report.problem(name, why, "no sound plays when %s" % when)


# --- favourites template ----------------------------------------------------------------------

def check_template(bundle, report):
    name = "favourites.sqlite"
    # The app then starts the visitor's favourites file empty: saving works, the template's rows are lost.
    fails = "the app starts the visitor's favourites empty instead, without what the template would bring"
    needed = "it needs the table %s" % SCHEMA
    why = bundle.missing(name)
    if why:
        report.problem(name, why, fails, needed)
        return
    try:
        db = sqlite3.connect("file:%s?mode=ro" % urllib.parse.quote(bundle.path(name)), uri=True)
        try:
            cols = [(r[1], r[2].upper(), r[5]) for r in db.execute("pragma table_info(zv_ft_table)")]
            rows = db.execute("select count(*) from zv_ft_table").fetchone()[0] if cols else 0
            extras = db.execute("select type, name from sqlite_master where type in ('trigger', 'view') "
                                "order by type, name").fetchall()
        finally:
            db.close()
    except sqlite3.Error as e:
        report.problem(name, "is not a readable SQLite database (%s)" % e, fails, needed)
        return
    # The app copies only the template's rows, by column name, into a table of its own.
    for kind, extra in extras:
        report.note(name, "carries the %s %r" % (kind, extra),
                    "the app leaves it behind and copies only the rows into the visitor's favourites file",
                    "the template needs only the table zv_ft_table: drop the %s" % kind)
    if not cols:
        report.problem(name, "has no table zv_ft_table", fails, needed)
        return
    have = {c[0].lower() for c in cols}
    lacking = [c for c in FAVOURITE_COLUMNS if c.lower() not in have]
    if lacking:
        report.problem(name, "zv_ft_table has no column%s %s" % ("" if len(lacking) == 1 else "s", ", ".join(lacking)),
                       fails, needed)
        return
    if rows:
        report.note(name, "holds %d favourite%s" % (rows, "" if rows == 1 else "s"),
                    "the visitor finds them in the album before saving any")


# --- guide pages ------------------------------------------------------------------------------

class References(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.refs = []  # (kind, reference)

    def handle_starttag(self, tag, attrs):
        for key, value in attrs:
            if value is None:
                continue
            if key == "href" and tag in ("a", "area"):
                self.refs.append(("link", value))
            elif key == "href" and tag == "link":
                self.refs.append(("style sheet", value))
            elif key == "src":
                self.refs.append(("picture" if tag == "img" else tag, value))
            elif key == "style":
                self.refs.extend(("picture", u) for u in css_urls(value))


def css_urls(text):
    return re.findall(r"url\(\s*['\"]?([^'\")]+)['\"]?\s*\)", text)


# --- where a page's first content lands: a small model of block layout, enough for the top space

BLOCKS = {"body", "div", "p", "section", "header", "nav", "article", "main", "footer", "aside", "center",
          "h1", "h2", "h3", "h4", "h5", "h6", "table", "tbody", "thead", "tr", "td", "th", "ul", "ol", "li",
          "dl", "dt", "dd", "blockquote", "figure", "form", "pre", "address", "fieldset", "caption"}
CONTENT = {"img", "input", "textarea", "select", "button", "iframe", "object", "video", "svg", "hr", "canvas"}
UNSEEN = {"head", "title", "style", "script", "template"}
# The defaults of the web view's own style sheet, in CSS pixels (points on the guide screen).
DEFAULT_MARGIN = {"body": 8, "p": 16, "h1": 21.4, "h2": 19.9, "h3": 18.7, "h4": 21.3, "h5": 22.1, "h6": 25,
                  "ul": 16, "ol": 16, "dl": 16, "blockquote": 16, "figure": 16, "pre": 16}
LINE = 18


def css_rules(text):
    """(selector, {property: value}) for the simple selectors (tag, .class, #id, tag.class) of a style sheet."""
    rules = []
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    for selectors, body in re.findall(r"([^{}@]+)\{([^{}]*)\}", text):
        decls = css_declarations(body)
        for sel in selectors.split(","):
            sel = sel.strip().lower()
            if re.fullmatch(r"[a-z0-9]*([.#][a-z0-9_-]+)?", sel) and sel:
                rules.append((sel, decls))
    return rules


def css_declarations(text):
    decls = {}
    for part in text.split(";"):
        if ":" in part:
            key, value = part.split(":", 1)
            decls[key.strip().lower()] = value.strip().lower()
    return decls


def css_length(value, index=0):
    """The `index`th length of a CSS value in pixels (em as 16 pixels), 0 when there is none."""
    values = (value or "").split()
    if len(values) <= index:
        index = 0 if values else None
    if index is None:
        return 0.0
    m = re.fullmatch(r"(-?\d+(?:\.\d+)?|-?\.\d+)(px|em|rem|pt|%)?", values[index])
    if not m:
        return 0.0
    unit = {"em": 16.0, "rem": 16.0, "pt": 4 / 3, "%": 0.0}.get(m.group(2) or "px", 1.0)
    return float(m.group(1)) * unit


class TopSpace(html.parser.HTMLParser):
    """Finds how far from the top of the page its first visible content begins, collapsing margins."""

    def __init__(self, rules):
        super().__init__(convert_charrefs=True)
        self.rules = rules
        self.y, self.margin = 0.0, 0.0
        self.stack = []  # (tag, properties, hidden)
        self.first = None  # (y, what)
        self.sheets = []

    def style(self, tag, attrs):
        classes = (attrs.get("class") or "").lower().split()
        ident = (attrs.get("id") or "").lower()
        props = {}
        for sel, decls in self.rules:
            m = re.fullmatch(r"([a-z0-9]*)(?:([.#])([a-z0-9_-]+))?", sel)
            t, kind, name = m.groups()
            if t and t != tag:
                continue
            if kind == "." and name not in classes or kind == "#" and name != ident:
                continue
            props.update(decls)
        props.update(css_declarations(attrs.get("style") or ""))
        return props

    def hidden(self):
        return any(h for _, _, h in self.stack)

    def side(self, props, what, tag):
        """Top and bottom of margin or padding."""
        top = css_length(props.get(what), 0) if what in props else (DEFAULT_MARGIN.get(tag, 0) if what == "margin" else 0)
        bottom = css_length(props.get(what), 2) if what in props else top
        top = css_length(props[what + "-top"]) if what + "-top" in props else top
        bottom = css_length(props[what + "-bottom"]) if what + "-bottom" in props else bottom
        return top, bottom

    def found(self, what):
        if self.first is None and not self.hidden():
            self.first = (self.y + self.margin, what)

    def handle_starttag(self, tag, attr_list):
        attrs = {k: v for k, v in attr_list}
        if tag == "link" and "stylesheet" in (attrs.get("rel") or "").lower() and attrs.get("href"):
            self.sheets.append(attrs["href"])
        if self.first is not None or tag in ("html", "meta", "link", "base", "col", "colgroup"):
            return
        props = self.style(tag, attrs)
        hidden = tag in UNSEEN or props.get("display") == "none" or props.get("visibility") == "hidden" \
            or props.get("position") in ("absolute", "fixed")
        if tag in CONTENT:
            if not hidden:
                self.margin = max(self.margin, self.side(props, "margin", tag)[0])
            self.found("<%s>" % tag)
            return
        if tag == "br":
            if not self.hidden():
                self.y += self.margin + LINE
                self.margin = 0.0
            return
        if tag in BLOCKS and not hidden and not self.hidden():
            self.margin = max(self.margin, self.side(props, "margin", tag)[0])
            pad = self.side(props, "padding", tag)[0] + css_length(props.get("border-top-width"))
            if pad > 0:
                self.y += self.margin + pad
                self.margin = 0.0
        self.stack.append((tag, props, hidden))

    def handle_startendtag(self, tag, attrs):
        self.handle_starttag(tag, attrs)
        if tag not in CONTENT and tag != "br" and self.stack and self.stack[-1][0] == tag:
            self.handle_endtag(tag)

    def handle_endtag(self, tag):
        if self.first is not None or not any(t == tag for t, _, _ in self.stack):
            return
        while self.stack:
            t, props, hidden = self.stack.pop()
            if t in BLOCKS and not hidden and not self.hidden():
                height = max(css_length(props.get("height")), css_length(props.get("min-height")))
                pad = self.side(props, "padding", t)[1]
                if height + pad > 0:
                    self.y += self.margin + height + pad
                    self.margin = 0.0
                self.margin = max(self.margin, self.side(props, "margin", t)[1])
            if t == tag:
                break

    def handle_data(self, data):
        if self.first is None and data.strip() and not self.hidden():
            text = " ".join(data.split())
            self.found("the text %r" % (text[:30] + ("..." if len(text) > 30 else "")))


def first_content(bundle, page, source):
    """(points from the top, what) of a page's first visible content, or None for a page with none."""
    head = TopSpace([])
    head.feed(source)
    rules = []
    for ref in head.sheets:
        target = resolve(bundle, page, ref)
        if target and os.path.isfile(bundle.path(target)):
            with open(bundle.path(target), "rb") as f:
                rules += css_rules(f.read().decode("utf-8", "replace"))
    for block in re.findall(r"<style[^>]*>(.*?)</style>", source, flags=re.S | re.I):
        rules += css_rules(block)
    walker = TopSpace(rules)
    walker.feed(source)
    return walker.first


def check_top_space(bundle, report, page, source):
    first = first_content(bundle, page, source)
    if first and first[0] < GUIDE_BAR:
        report.problem(page, "its first content, %s, begins about %d points from the top" % (first[1], first[0]),
                       "in the guide it sits under the screen's bar (the top %d points) and cannot be seen" % GUIDE_BAR,
                       "begin the page with %d points of space, such as <div style=\"height: %dpx\"></div>"
                       % (GUIDE_TOP_SPACE, GUIDE_TOP_SPACE))


def resolve(bundle, page, ref):
    """The bundle file a relative reference names, None for one that leaves the bundle's pages
    (another scheme, or only a fragment), or False for one that points outside the bundle."""
    parts = urllib.parse.urlsplit(ref)
    if parts.scheme or parts.netloc:
        return None
    if not parts.path:
        return None
    if parts.path.startswith("/"):
        return False
    target = posixpath.normpath(posixpath.join(posixpath.dirname(page), urllib.parse.unquote(parts.path)))
    if target.startswith("../") or target == "..":
        return False
    return target


def check_guide(bundle, report):
    why = bundle.missing("index.html")
    if why:
        report.problem("index.html", why, "the guide screen shows an empty page")
        return set()
    seen, pending = set(), ["index.html"]
    while pending:
        page = pending.pop()
        if page in seen:
            continue
        seen.add(page)
        with open(bundle.path(page), "rb") as f:
            source = f.read().decode("utf-8", "replace")
        refs = []
        if page.endswith(".css"):
            refs = [("picture", u) for u in css_urls(source)]
        else:
            parser = References()
            parser.feed(source)
            refs = parser.refs
            check_top_space(bundle, report, page, source)
        for kind, ref in refs:
            target = resolve(bundle, page, ref)
            if target is None:
                continue
            if target is False or not os.path.isfile(bundle.path(target)):
                seen_as = {"link": "tapping it leads nowhere", "style sheet": "the page shows without its styles",
                           "picture": "an empty box shows in the picture's place"}.get(kind, "it does not load")
                where = "outside the bundle" if target is False else "to no file in the bundle"
                report.problem(page, "its %s %r points %s" % (kind, ref, where), "in the guide, %s" % seen_as)
            elif target.endswith((".html", ".htm", ".css")):
                pending.append(target)
    return seen


# --- everything -------------------------------------------------------------------------------

def check(folder, tiles=None):
    """(problems, notes, summary) for the bundle in `folder`, with the map tiles in `tiles` (by default
    the bundle's own tiles/ folder, when it has one)."""
    bundle, report = Bundle(folder), Report()
    missing_frames = [n for n in EMBLEM if bundle.missing(n)]
    for name, (frame, where) in sorted(IMAGES.items()):
        if name in EMBLEM and name in missing_frames:
            continue
        check_image(bundle, report, name, frame, "on " + places(where), pattern=name in PATTERNS)
    if missing_frames:
        left = len(EMBLEM) - len(missing_frames)
        shown = "the emblem's animation runs with %d frames instead of %d" % (left, len(EMBLEM)) if left else \
            "no emblem shows"
        report.problem(", ".join(missing_frames), "is missing" if len(missing_frames) == 1 else "are missing",
                       "on the intro screen %s" % shown,
                       "each frame should be 130x130 points: 130x130 pixels, and 260x260 pixels as its @2x twin")
    check_history(bundle, report)
    photos = check_gallery(bundle, report)
    position = check_coordinates(bundle, report)
    own = tiles or os.path.join(folder, "tiles")
    if position and not (abs(position[0]) <= 90 and abs(position[1]) <= 180):
        position = None  # already a problem of COORD.txt: no map can show it
    if position and os.path.isdir(own):
        check_tiles(own, position, report)
    elif position and not tiles and os.path.isdir(default_tiles()):
        check_default_tiles(default_tiles(), position, report)
    check_sounds(bundle, report)
    check_template(bundle, report)
    pages = check_guide(bundle, report)
    summary = "%s, %s, %s" % (counted(len(bundle.files), "file"), counted(len(photos), "photograph"),
                              counted(len(pages), "guide page and style sheet", "guide pages and style sheets"))
    return report.problems, report.notes, summary


def counted(n, one, many=None):
    return "%d %s" % (n, one if n == 1 else many or one + "s")


def parse_args(argv, default_bundle=None):
    import argparse
    parser = argparse.ArgumentParser(prog="zarvello-site check", description="Says what a visitor would see "
                                     "amiss in a site bundle, and how to mend it.")
    parser.add_argument("--notes", action="store_true", help="also what the app copes with but is worth knowing")
    parser.add_argument("--tiles", metavar="FOLDER", help="map tiles to check against the site (default: BUNDLE/tiles)")
    parser.add_argument("bundle", nargs="?" if default_bundle else None, default=default_bundle,
                        help="the bundle folder")
    return parser.parse_args(argv)


def report_lines(folder, tiles, notes_too):
    """The lines to print and the exit status."""
    problems, notes, summary = check(folder, tiles)
    lines = ["problem: " + line for line in problems]
    if notes_too:
        lines += ["note: " + line for line in notes]
    if problems:
        lines.append("%d problem%s in %s (%s)" % (len(problems), "" if len(problems) == 1 else "s", folder, summary))
        return lines, 1
    lines.append("bundle ok: %s%s" % (summary, ", %d note%s" % (len(notes), "" if len(notes) == 1 else "s")
                                      if notes else ""))
    return lines, 0


def main(argv, default_bundle=None):
    args = parse_args(argv, default_bundle)
    folder = args.bundle
    if not os.path.isdir(folder) or not os.access(folder, os.R_OK | os.X_OK):
        print("zarvello-site check: no readable bundle folder at %s" % printable(folder), file=sys.stderr)
        return 2
    try:
        lines, status = report_lines(folder, args.tiles, args.notes)
    except OSError as e:
        print("zarvello-site check: cannot read %s: %s" % (printable(folder), printable(str(e))), file=sys.stderr)
        return 2
    try:
        for line in lines:
            print(line)
        sys.stdout.flush()
    except BrokenPipeError:
        # A reader that stopped early (| head) has what it wanted; no traceback at exit.
        os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
