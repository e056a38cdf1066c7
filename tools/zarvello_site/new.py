"""zarvello-site new: a complete bundle for a new site, in a neutral style of its own.

Every picture, sound, text, page and the favourites template the app names, drawn by the demo's
generators recoloured (graphite, a sea-green accent, the site's initials in place of the crest)
and carrying the site's name. What the author gives is used: photographs (centre-cropped and
resized with Lanczos to the gallery's 480 x 320, 960 x 640 for @2x, and to the guide's 288 x 192),
the history text, the site plan, guide pages of their own. What is not given is drawn as a
placeholder that says what belongs there. The bundle is checked before the command ends.
"""

import argparse
import html
import os
import re
import shutil
import sys
from multiprocessing import Pool

import numpy as np
from PIL import Image, ImageOps, UnidentifiedImageError

from art import buttons, emblem, frames, intro
from art import common as C
from art import icons
from art import site as sites
from content import template
from sound import sounds
from zarvello_site import check

GALLERY = (480, 320)
GUIDE_PICTURE = (288, 192)
PLAN = (620, 860)           # the placeholder plan, in points
PLAN_LARGEST = 4096         # pixels along the longer side of an author's plan, @2x
PICTURE_TYPES = (".jpg", ".jpeg", ".png", ".tif", ".tiff", ".webp", ".bmp", ".gif")


class Failure(Exception):
    pass


# --- the author's input -----------------------------------------------------------------------

def coordinates(text):
    """(latitude, longitude) texts from "LAT,LON", checked."""
    parts = text.split(",")
    if len(parts) != 2:
        raise argparse.ArgumentTypeError("expected LAT,LON in decimal degrees, such as 56.79812,-2.34465")
    try:
        lat, lon = float(parts[0]), float(parts[1])
    except ValueError:
        raise argparse.ArgumentTypeError("expected LAT,LON in decimal degrees, such as 56.79812,-2.34465")
    if not (-90 <= lat <= 90 and -180 <= lon <= 180) or lat != lat or lon != lon:
        raise argparse.ArgumentTypeError("the latitude must lie within -90..90 and the longitude within -180..180")
    # Seven significant digits: what the app keeps when it reads them.
    return "%.7g" % lat, "%.7g" % lon


def read_text(path):
    """An author's text file as text, whatever its line ends, in UTF-8 or UTF-16 with a byte-order mark,
    UTF-8, or else Windows-1252."""
    with open(path, "rb") as f:
        data = f.read(check.TEXT_LIMIT + 1)
    if len(data) > check.TEXT_LIMIT:
        raise Failure("%s is longer than the %d bytes the app reads" % (path, check.TEXT_LIMIT))
    for bom, codec in ((b"\xef\xbb\xbf", "utf-8"), (b"\xff\xfe", "utf-16-le"), (b"\xfe\xff", "utf-16-be")):
        if data.startswith(bom):
            text = data[len(bom):].decode(codec, "replace")
            break
    else:
        try:
            text = data.decode("utf-8")
        except UnicodeDecodeError:
            text = data.decode("cp1252", "replace")
    text = text.replace("\r\n", "\n").replace("\r", "\n")
    return "\n".join(line.rstrip() for line in text.split("\n")).strip("\n") + "\n"


def open_photo(path):
    """The picture upright (its EXIF orientation applied), in RGB, or None with a warning."""
    try:
        with Image.open(path) as im:
            im.load()
            im = ImageOps.exif_transpose(im)
            if im.mode in ("RGBA", "LA", "P"):
                im = im.convert("RGBA")
                back = Image.new("RGBA", im.size, (255, 255, 255, 255))
                im = Image.alpha_composite(back, im)
            return im.convert("RGB")
    except (OSError, UnidentifiedImageError, Image.DecompressionBombError) as e:
        warn("%s is left out: it cannot be read as a picture (%s)" % (path, e))
        return None


def photos_in(folder):
    """The photographs of a folder, in name order."""
    names = sorted(n for n in os.listdir(folder) if n.lower().endswith(PICTURE_TYPES)
                   and os.path.isfile(os.path.join(folder, n)))
    found = [(n, open_photo(os.path.join(folder, n))) for n in names]
    found = [(n, im) for n, im in found if im is not None]
    if not found:
        raise Failure("%s holds no photograph the tools can read (JPEG, PNG, TIFF, WebP)" % folder)
    return found


def warn(text):
    print("zarvello-site new: " + check.printable(text), file=sys.stderr)


# --- pictures ---------------------------------------------------------------------------------

def fit(im, w, h):
    """A centre crop of `im` to the shape of w x h, resized to it with Lanczos."""
    return ImageOps.fit(im, (int(w), int(h)), Image.LANCZOS, centering=(0.5, 0.5))


def as_array(im):
    return np.asarray(im.convert("RGB"), dtype=np.float32) / 255.0


def photo_picture(im, darken=None):
    """A picture callable showing the photograph cropped to the frame; `darken` (w, h, s) -> factor rows."""
    def paint(w, h, s):
        rgb = as_array(fit(im, w * s, h * s))
        if darken:
            rgb = rgb * darken(h, s)[:, None, None]
        return rgb
    return paint


def intro_shade(h, s):
    """Dark under the emblem, the title and the agree button, so they read on any photograph; lighter below."""
    t = np.clip((np.arange(int(h * s), dtype=np.float32) / s - 330) / 150, 0, 1)
    return np.float32(0.45) + np.float32(0.4) * t * t * (3 - 2 * t)


def placeholder(label, seed, at=0.86, darken=None):
    """A picture callable drawing a calm landscape in the style's colours with a note of what goes there
    (`at` down the picture)."""
    def paint(w, h, s):
        surf, ctx = C.new_context(w, h, s)
        ctx.rectangle(0, 0, w, h)
        ctx.set_source(C.vgrad(0, h, [(0, C.SLATE3), (0.55, C.mix(C.SLATE3, C.PARCHMENT, 0.45)), (1, C.SLATE2)]))
        ctx.fill()
        ctx.arc(w * 0.72, h * 0.34, min(w, h) * 0.07, 0, 6.2832)
        ctx.set_source_rgba(*C.PARCHMENT, 0.85)
        ctx.fill()
        n = int(w) + 2
        for k, (top, colour) in enumerate(((0.52, C.SLATE2), (0.63, C.SLATE), (0.76, C.INK2))):
            ridge = C.fbm_1d(n, 90 - k * 20, seed * 7 + k)
            ctx.move_to(0, h)
            for x in range(n):
                ctx.line_to(x, h * top + (ridge[x] - 0.5) * h * (0.22 - k * 0.05))
            ctx.line_to(w, h)
            ctx.close_path()
            ctx.set_source_rgb(*colour)
            ctx.fill()
        size = max(9.0, min(14.0, w / 26))
        for i, line in enumerate(label):
            C.font(ctx, size if i == 0 else size * 0.75, C.SANS, bold=i == 0)
            C.engraved(ctx, line, w / 2, h * at + i * size * 1.2 - (len(label) - 1) * size * 0.5,
                       C.PARCHMENT, shadow=(0, 0, 0, 0.6))
        rgb = C.surface_to_premul(surf)[:, :, :3]
        return rgb * darken(h, s)[:, None, None] if darken else rgb
    return paint


def save_jpeg(rgb, path):
    Image.fromarray(np.clip(np.round(rgb * 255), 0, 255).astype(np.uint8)).save(path, "JPEG", quality=88,
                                                                                 optimize=True)


def write_twins(paint, name, w, h, out):
    """name at w x h and its @2x twin, from one render at scale 2 (reduced with Lanczos for 1x)."""
    big = paint(w, h, 2)
    save_jpeg(big, os.path.join(out, C.variant_name(name, 2)))
    save_jpeg(C.resample(big, w, h), os.path.join(out, name))


def write_gallery(photos, out):
    """The gallery's photographs and the guide's pictures; returns their (file, guide file, caption)."""
    entries = []
    for k, (source, paint) in enumerate(photos, 1):
        name, guide = "photo_%02d.jpg" % k, "guide_%02d.jpg" % k
        write_twins(paint, name, *GALLERY, out)
        write_twins(paint, guide, *GUIDE_PICTURE, out)
        entries.append((name, guide, source))
    with open(os.path.join(out, "images.txt"), "wb") as f:
        f.write("\r\n".join(name for name, _, _ in entries).encode("ascii"))
    return entries


def write_plan(path, out):
    """layout.png and its twin: the author's plan (the larger twin its own pixels, within bounds), or a
    drawn placeholder."""
    if path:
        im = open_photo(path)
        if im is None:
            raise Failure("cannot read the plan %s" % path)
        big = max(im.size)
        if big > PLAN_LARGEST:
            im = im.resize((round(im.width * PLAN_LARGEST / big), round(im.height * PLAN_LARGEST / big)),
                           Image.LANCZOS)
        w, h = (im.width + 1) // 2, (im.height + 1) // 2
        im.resize((w * 2, h * 2), Image.LANCZOS).save(os.path.join(out, "layout@2x.png"), optimize=True)
        im.resize((w, h), Image.LANCZOS).save(os.path.join(out, "layout.png"), optimize=True)
        return
    C.render(out, "layout.png", *PLAN, draw_plan)


def draw_plan(ctx, w, h, s):
    ctx.rectangle(0, 0, w, h)
    ctx.set_source_rgb(*C.mix(C.PARCHMENT, (1, 1, 1), 0.5))
    ctx.fill()
    ctx.set_line_width(0.6)
    ctx.set_source_rgba(*C.SLATE3, 0.35)
    for x in range(20, int(w), 40):
        ctx.move_to(x, 0)
        ctx.line_to(x, h)
    for y in range(20, int(h), 40):
        ctx.move_to(0, y)
        ctx.line_to(w, y)
    ctx.stroke()
    C.rounded_rect(ctx, 30, 30, w - 60, h - 60, 10)
    ctx.set_line_width(2)
    ctx.set_source_rgb(*C.SLATE2)
    ctx.stroke()
    icons.compass_rose(ctx, 540, 110, 34)
    # what an author reads first: the top left is what the layout screen opens on
    lines = (("Site plan", 30, True), ("Replace layout.png with your plan:", 13, False),
             ("any size; it shows at its own size,", 13, False), ("zoomed from half to twice it.", 13, False),
             ("layout@2x.png, twice as large,", 13, False), ("is drawn on sharp screens.", 13, False))
    ctx.set_source_rgb(*C.INK)
    y = 90
    for text, size, bold in lines:
        C.font(ctx, size, C.SANS, bold=bold)
        C.text_at(ctx, text, 50, y)
        ctx.fill()
        y += size * 1.5 if bold else size * 1.45


# --- texts and pages --------------------------------------------------------------------------

GUIDE_CSS = """body { margin: 0; padding: 0; background-color: #f6f5f2; color: #26292d;
       font-family: "DejaVu Sans", Verdana, sans-serif; font-size: 15px; line-height: 1.45; }
.bar { height: 52px; }
.page { padding: 0 14px 24px 14px; }
h1 { font-size: 22px; color: #1f2a2e; margin: 6px 0 4px 0; }
h2 { font-size: 17px; color: #2f7f73; margin: 16px 0 4px 0; }
p { margin: 6px 0 8px 0; }
a { color: #2f7f73; text-decoration: underline; }
.pic { display: block; margin: 10px 0 2px 0; border: 1px solid #9fb6b1; }
.caption { font-size: 12px; color: #5c6468; margin: 0 0 10px 0; }
.toc td { padding: 6px 4px 6px 0; vertical-align: middle; border-bottom: 1px solid #dde3e1; }
.toclink { font-size: 16px; font-weight: bold; }
.nav { margin-top: 18px; padding-top: 10px; border-top: 1px solid #9fb6b1; font-size: 14px; }
"""


def page(title, body, back=True):
    nav = '<p class="nav"><a href="index.html">&#8592; Contents</a></p>' if back else ""
    return ("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%s</title>\n"
            "<link rel=\"stylesheet\" href=\"guide.css\">\n</head>\n<body>\n<div class=\"bar\"></div>\n"
            "<div class=\"page\">\n%s\n%s\n</div>\n</body>\n</html>\n" % (html.escape(title), body, nav))


def paragraphs(text):
    parts = [p.strip() for p in text.split("\n\n") if p.strip()]
    return "\n".join("<p>%s</p>" % html.escape(p).replace("\n", "<br>\n") for p in parts)


def caption(source):
    """A photograph's caption from its file name: words for its _ and -, and none for a camera's own
    numbering (IMG_2041, DSC01234, PXL_20230601_101010), which tells a visitor nothing."""
    words = " ".join(re.split(r"[_\-\s]+", os.path.splitext(os.path.basename(source))[0])).strip()
    if re.fullmatch(r"(?i)(img|dsc[nf]?|pxl|mvimg|photo|image|pic|p)?[\d .]*(mp|cover|wa\d+)?", words):
        return ""
    return words


def write_pages(name, history, entries, lat, lon, out):
    first = entries[0][1]
    index = """<h1>%s</h1>
<img class="pic" src="%s" width="288" height="192" alt="">
<p>Welcome. These pages guide you round the site; the arrows at the top take you back and forward.</p>
<table class="toc">
<tr><td><a class="toclink" href="history.html">History</a><br>The story of the site</td></tr>
<tr><td><a class="toclink" href="photos.html">Photographs</a><br>%d picture%s of the site</td></tr>
<tr><td><a class="toclink" href="visit.html">Finding the site</a><br>Where it is</td></tr>
</table>""" % (html.escape(name), first, len(entries), "" if len(entries) == 1 else "s")
    pictures = "\n".join('<img class="pic" src="%s" width="288" height="192" alt="">\n<p class="caption">%s</p>'
                         % (guide, html.escape(caption(source))) for _, guide, source in entries)
    visit = """<h1>Finding the site</h1>
<p>%s lies at latitude %s and longitude %s. The site map on the main screen shows it with a pin;
the camera screen shows where you stand.</p>""" % (html.escape(name), lat, lon)
    files = {
        "guide.css": GUIDE_CSS,
        "index.html": page(name, index, back=False),
        "history.html": page("History", "<h1>History</h1>\n" + paragraphs(history)),
        "photos.html": page("Photographs", "<h1>Photographs</h1>\n" + pictures),
        "visit.html": page("Finding the site", visit),
    }
    for file, text in files.items():
        with open(os.path.join(out, file), "w", encoding="utf-8", newline="\n") as f:
            f.write(text)


def copy_pages(folder, out, taken):
    """The author's own guide pages, with what lies beside them (top level only, as the app reads them)."""
    if not os.path.isfile(os.path.join(folder, "index.html")):
        raise Failure("%s has no index.html, the guide's first page" % folder)
    for name in sorted(os.listdir(folder)):
        src = os.path.join(folder, name)
        if os.path.isfile(src) and not os.path.islink(src):
            if name in taken:
                warn("%s is left out: the bundle's own file of that name is needed by the app" % src)
                continue
            shutil.copyfile(src, os.path.join(out, name))


def placeholder_history(name, lat, lon):
    return ("%s\n\nThis is where the history of %s will be told: who built it and when, what happened here, "
            "and what a visitor can still see today.\n\nThe site lies at latitude %s, longitude %s.\n\n"
            "(Replace this text: it is the bundle's Description.txt.)\n" % (name, name, lat, lon))


# --- the whole bundle -------------------------------------------------------------------------

def initials(name):
    words = [w for w in name.replace("-", " ").split() if w[:1].isalnum()]
    if len(words) > 1 and words[0].lower() in ("the", "a", "an", "la", "le", "les", "el", "il", "der", "die", "das"):
        words = words[1:]
    letters = [w[0] for w in words if w[0].isupper() or w[0].isdigit()] or [w[0] for w in words]
    return ("".join(letters[:2]) or name[:1]).upper()


# What the drawing processes share, set before they are forked: closures do not pickle.
ART = {}


def draw_art(kind):
    out, site = ART["out"], ART["site"]
    if kind == "buttons":
        buttons.make(out)
    elif kind == "frames":
        frames.make(out, site)
    elif kind == "intro":
        intro.make(out, site)
    elif kind == "emblem":
        emblem.make(out, site)


def parse_args(argv):
    parser = argparse.ArgumentParser(prog="zarvello-site new", description="Makes a complete bundle for a new "
                                     "site, in a neutral style, with the site's name on every screen.")
    parser.add_argument("folder", metavar="DIR", help="the new bundle's folder (absent or empty)")
    parser.add_argument("--name", required=True, help="the site's name, as visitors should read it")
    parser.add_argument("--coordinates", required=True, type=coordinates, metavar="LAT,LON",
                        help="the site's position in decimal degrees, north and east positive")
    parser.add_argument("--photos", metavar="FOLDER", help="the gallery's photographs, in name order")
    parser.add_argument("--text", metavar="FILE", help="the history text (Description.txt)")
    parser.add_argument("--plan", metavar="IMAGE", help="the site plan shown by the layout screen")
    parser.add_argument("--pages", metavar="FOLDER", help="guide pages of your own, index.html first")
    # A southern or western position begins with a minus sign, which is no option here.
    argv = list(argv)
    for k in range(len(argv) - 1):
        if argv[k] == "--coordinates" and argv[k + 1][:1] == "-":
            argv[k:k + 2] = ["--coordinates=" + argv[k + 1], None]
    return parser.parse_args([a for a in argv if a is not None])


def make(args):
    out = args.folder
    name = " ".join(args.name.split())
    if not name:
        raise Failure("the site's name is empty")
    if os.path.exists(out) and (not os.path.isdir(out) or os.listdir(out)):
        raise Failure("%s exists and is not an empty folder" % out)
    lat, lon = args.coordinates
    photos = photos_in(args.photos) if args.photos else []
    history = read_text(args.text) if args.text else placeholder_history(name, lat, lon)
    os.makedirs(out, exist_ok=True)

    C.use_style(C.NEUTRAL, monogram=initials(name))
    footer = "%s\u00b0 %s  \u00b7  %s\u00b0 %s" % (lat.lstrip("-"), "S" if lat.startswith("-") else "N",
                                                  lon.lstrip("-"), "W" if lon.startswith("-") else "E")
    if photos:
        gallery = [(source, photo_picture(im)) for source, im in photos]
        site = sites.Site(name, photo_picture(photos[0][1]), photo_picture(photos[0][1], intro_shade),
                          footer=footer)
    else:
        gallery = [("Photograph %d" % k, placeholder(("Photograph %d" % k, "photo_%02d.jpg: 480 x 320, @2x 960 x 640"
                                                                     % k), k)) for k in (1, 2, 3)]
        site = sites.Site(name, placeholder(("Your photograph", "the first of the gallery shows here"), 11, at=0.5),
                          placeholder((), 12, darken=intro_shade), footer=footer)
    ART.update(out=out, site=site)
    with Pool(min(4, os.cpu_count() or 1)) as pool:
        art = pool.map_async(draw_art, ["emblem", "frames", "buttons", "intro"])
        entries = write_gallery(gallery, out)
        write_plan(args.plan, out)
        art.get()
    with open(os.path.join(out, "Description.txt"), "w", encoding="utf-8", newline="\n") as f:
        f.write(history)
    with open(os.path.join(out, "COORD.txt"), "wb") as f:
        f.write(("%s\r\n%s" % (lat, lon)).encode("ascii"))
    sounds.make(out)
    template.make(out)
    if args.pages:
        copy_pages(args.pages, out, set(os.listdir(out)) - {"guide.css"})
    else:
        write_pages(name, history, entries, lat, lon, out)
    return check.check(out)


def main(argv):
    args = parse_args(argv)
    try:
        problems, notes, summary = make(args)
    except (Failure, OSError) as e:
        print("zarvello-site new: %s" % check.printable(str(e)), file=sys.stderr)
        return 2
    for line in problems:
        print("problem: " + line)
    for line in notes:
        print("note: " + line)
    if problems:
        print("%s written, with %d problem%s to mend" % (args.folder, len(problems), "" if len(problems) == 1 else "s"))
        return 1
    print("bundle written to %s: %s; every file passes the check" % (args.folder, summary))
    return 0
