"""zarvello-site install: a desktop entry that opens one bundle, with its own name and icon.

Writes $XDG_DATA_HOME/applications/zarvello-SLUG.desktop (by default ~/.local/share/...) and the icon
beside the desktop's others, drawn from the bundle's emblem (gl_1.png) unless one is named. The app
keeps each bundle's favourites apart, so the entry names only the bundle. --remove takes both away.
"""

import argparse
import html.parser
import os
import re
import sys
import unicodedata

from PIL import Image, ImageDraw

from zarvello_site import check
from zarvello_site.preview import find_app

ICON_SIZE = 256


class Title(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.inside, self.text = False, ""

    def handle_starttag(self, tag, attrs):
        self.inside = tag == "title"

    def handle_endtag(self, tag):
        self.inside = False

    def handle_data(self, data):
        if self.inside:
            self.text += data


def site_name(bundle):
    """The guide's first page's title, or the folder's name."""
    try:
        with open(os.path.join(bundle, "index.html"), "rb") as f:
            parser = Title()
            parser.feed(f.read(1 << 20).decode("utf-8", "replace"))
        name = " ".join(parser.text.split())
    except OSError:
        name = ""
    return name or os.path.basename(os.path.normpath(bundle))


def slug(name):
    # Accented letters keep their base letter (Šternberk gives sternberk, not ternberk).
    plain = "".join(c for c in unicodedata.normalize("NFKD", name) if not unicodedata.combining(c))
    return re.sub(r"[^a-z0-9]+", "-", plain.lower()).strip("-")[:60] or "site"


def desktop_string(value):
    """A value as a desktop entry's string: one line, its backslashes escaped."""
    return " ".join(value.split()).replace("\\", "\\\\")


def exec_argument(arg):
    """One argument of an Exec line, quoted as the desktop entry rules ask."""
    if re.fullmatch(r"[A-Za-z0-9_@%+=:,./-]+", arg) and "%" not in arg:
        return arg
    return '"' + re.sub(r'(["`$\\])', r"\\\1", arg).replace("%", "%%") + '"'


def draw_icon(bundle, given, path):
    """The entry's icon: the picture named, or the bundle's emblem on a dark rounded tile."""
    size = ICON_SIZE
    if given:
        with Image.open(given) as im:
            im.convert("RGBA").resize((size, size), Image.LANCZOS).save(path)
        return
    tile = Image.new("RGBA", (size * 4, size * 4), (0, 0, 0, 0))
    ImageDraw.Draw(tile).rounded_rectangle([size * 0.16, size * 0.16, size * 3.84, size * 3.84], radius=size * 0.8,
                                           fill=(34, 40, 48, 255))
    tile = tile.resize((size, size), Image.LANCZOS)
    for name in ("gl_1@2x.png", "gl_1.png"):
        emblem = os.path.join(bundle, name)
        if os.path.isfile(emblem) and not isinstance(check.open_picture(emblem), str):
            with Image.open(emblem) as im:
                im = im.convert("RGBA").resize((round(size * 0.94), round(size * 0.94)), Image.LANCZOS)
            tile.alpha_composite(im, ((size - im.width) // 2, (size - im.height) // 2))
            break
    tile.save(path)


def parse_args(argv):
    parser = argparse.ArgumentParser(prog="zarvello-site install", description="Adds a desktop entry that opens "
                                     "one bundle in the app.")
    parser.add_argument("bundle", metavar="DIR")
    parser.add_argument("--name", help="the entry's name (default: the guide's title, else the folder's name)")
    parser.add_argument("--icon", metavar="IMAGE", help="the entry's icon (default: drawn from the emblem)")
    parser.add_argument("--app", metavar="PROGRAM", help="the zarvello program (default: the one installed here)")
    parser.add_argument("--remove", action="store_true", help="take the entry and its icon away again")
    return parser.parse_args(argv)


def main(argv):
    args = parse_args(argv)
    bundle = os.path.abspath(args.bundle)
    if not args.remove and not os.path.isdir(bundle):
        print("zarvello-site install: no bundle folder at %s" % check.printable(bundle), file=sys.stderr)
        return 2
    name = " ".join((args.name or site_name(bundle)).split())
    ident = "zarvello-" + slug(name)
    data = os.environ.get("XDG_DATA_HOME") or os.path.join(os.path.expanduser("~"), ".local", "share")
    entry = os.path.join(data, "applications", ident + ".desktop")
    icon = os.path.join(data, "icons", "hicolor", "%dx%d" % (ICON_SIZE, ICON_SIZE), "apps", ident + ".png")
    if args.remove:
        for path in (entry, icon):
            if os.path.exists(path):
                os.remove(path)
                print("removed %s" % path)
        return 0
    if re.search(r"[\x00-\x1f\x7f]", bundle):
        print("zarvello-site install: a desktop entry cannot name a folder whose path holds control characters: %s"
              % check.printable(bundle), file=sys.stderr)
        return 2
    app = find_app(args.app)
    if not app:
        print("zarvello-site install: cannot find the zarvello program; name it with --app", file=sys.stderr)
        return 2
    problems, _, _ = check.check(bundle)
    if problems:
        print("zarvello-site install: %s has %d problem%s (zarvello-site check says which); installed all the same"
              % (check.printable(bundle), len(problems), "" if len(problems) == 1 else "s"), file=sys.stderr)
    os.makedirs(os.path.dirname(entry), exist_ok=True)
    os.makedirs(os.path.dirname(icon), exist_ok=True)
    try:
        draw_icon(bundle, args.icon, icon)
    except OSError as e:
        print("zarvello-site install: cannot make the icon: %s" % check.printable(str(e)), file=sys.stderr)
        return 2
    command = " ".join(exec_argument(a) for a in (os.path.abspath(app), "--bundle", bundle))
    lines = ["[Desktop Entry]", "Type=Application", "Name=" + desktop_string(name),
             "GenericName=Visitor's Guide", "Comment=" + desktop_string("A visitor's guide to %s" % name),
             "Exec=" + command.replace("\\", "\\\\"), "Icon=" + icon, "Terminal=false",
             "Categories=Education;Geography;", "StartupNotify=true"]
    temporary = entry + ".part"
    with open(temporary, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    os.replace(temporary, entry)
    print("%s opens %s (icon %s)" % (entry, bundle, icon))
    return 0
