"""Composes the bundle's images the way each screen lays them out, for looking at the art by eye.

Usage: preview.py BUNDLE_DIR OUT_DIR  -> OUT_DIR/preview-<screen>.png at scale 2 (640 x 960).
Frames and positions are the screens' own; text views, maps and web pages are stood in for.
"""

import os
import sys

from PIL import Image, ImageDraw, ImageFont

S = 2
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


class Screen:
    def __init__(self, bundle, w=320, h=480, colour=(0, 0, 0, 255)):
        self.bundle = bundle
        self.img = Image.new("RGBA", (w * S, h * S), colour)

    def image(self, name):
        stem, ext = os.path.splitext(name)
        for cand in (stem + "@2x" + ext, name):
            p = os.path.join(self.bundle, cand)
            if os.path.exists(p):
                im = Image.open(p).convert("RGBA")
                if cand == name:
                    im = im.resize((im.width * S, im.height * S), Image.LANCZOS)
                return im
        raise FileNotFoundError(name)

    def put(self, name, x, y, w=None, h=None, crop=None):
        try:
            im = self.image(name)
        except FileNotFoundError:
            return  # as the app does: a missing picture shows nothing
        if crop:
            im = im.crop(tuple(int(v * S) for v in crop))
        if w is not None:
            im = im.resize((int(w * S), int(h * S)), Image.LANCZOS)
        layer = Image.new("RGBA", self.img.size, (0, 0, 0, 0))
        layer.paste(im, (int(round(x * S)), int(round(y * S))), im)
        self.img = Image.alpha_composite(self.img, layer)

    def pattern(self, name, x=0, y=0, w=320, h=480):
        try:
            im = self.image(name)
        except FileNotFoundError:
            return
        tile = Image.new("RGBA", (int(w * S), int(h * S)))
        for ty in range(0, tile.height, im.height):
            for tx in range(0, tile.width, im.width):
                tile.paste(im, (tx, ty))
        self.img.alpha_composite(tile, (int(x * S), int(y * S)))

    def rect(self, x, y, w, h, colour):
        d = ImageDraw.Draw(self.img)
        d.rectangle([x * S, y * S, (x + w) * S - 1, (y + h) * S - 1], fill=colour)

    def text(self, x, y, txt, size, colour, width=None):
        d = ImageDraw.Draw(self.img, "RGBA")
        f = ImageFont.truetype(FONT, int(size * S))
        if width is None:
            d.text((x * S, y * S), txt, font=f, fill=colour)
            return
        lines, line = [], ""
        for para in txt.split("\n"):
            line = ""
            for word in para.split(" "):
                trial = (line + " " + word).strip()
                if d.textlength(trial, font=f) > width * S and line:
                    lines.append(line)
                    line = word
                else:
                    line = trial
            lines.append(line)
        yy = y
        for ln in lines:
            d.text((x * S, yy * S), ln, font=f, fill=colour)
            yy += size * 1.22

    def save(self, path):
        self.img.convert("RGB").save(path)


def read(bundle, name):
    """A text file of the bundle, or "" when it is missing; bytes that are not UTF-8 replaced."""
    try:
        with open(os.path.join(bundle, name), "rb") as f:
            return f.read().decode("utf-8", "replace")
    except OSError:
        return ""


def main():
    bundle, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)

    sc = Screen(bundle)
    sc.put("screen.jpg", 0, 0)
    sc.put("Agreebtn1.png", 100, 308)
    frames = [n for n in ("gl_%d.png" % k for k in range(1, 51)) if os.path.exists(os.path.join(bundle, n))]
    if frames:
        sc.put(frames[len(frames) // 4], 95, 75)
    sc.save(os.path.join(out, "preview-intro.png"))

    sc = Screen(bundle)
    grid = [("History", 0, 290), ("Layout", 160, 290), ("Location", 160, 348), ("camera", 0, 348),
            ("Favourites", 0, 406), ("Guide", 160, 406)]
    for stem, x, y in grid:
        sc.put("%s_btn%s.png" % (stem, "2" if stem == "Location" else "1"), x, y)
    sc.put("background_screen.png", 0, 0)
    sc.put("gallery_btn.png", 80, 230)
    sc.save(os.path.join(out, "preview-main.png"))

    text = read(bundle, "Description.txt")
    sc = Screen(bundle)
    sc.pattern("background_description.png")
    sc.rect(3, 50, 312, 455, (0, 0, 0, 255))
    sc.text(11, 58, text[:1400], 15, (254, 242, 165, 128), width=296)
    sc.put("background_description_cut.png", 0, 0)
    sc.put("back_btn1.png", -8, 1.5)
    sc.save(os.path.join(out, "preview-description.png"))

    sc = Screen(bundle)
    sc.pattern("background_description.png")
    sc.rect(3, 35, 312, 450, (214, 222, 205, 255))
    for i in range(12):
        sc.rect(3, 35 + i * 40, 312, 2, (255, 255, 255, 255))
        sc.rect(3 + i * 30, 35, 2, 450, (255, 255, 255, 255))
    sc.rect(3, 300, 312, 185, (160, 200, 220, 255))
    sc.put("googlebtn2.png", 178, 435)
    sc.put("satillitebtn1.png", 241, 435)
    sc.put("background_description_cut.png", 0, 0)
    sc.put("back_btn2.png", -8, 1.5)
    sc.save(os.path.join(out, "preview-map.png"))

    # the gallery's photographs, taken in turn however few there are
    listed = read(bundle, "images.txt").split("\r\n")
    names = [n for n in listed if n] or ["(no photograph)"]
    names = [names[k % len(names)] for k in range(5)]
    land = Screen(bundle, 480, 320)
    land.put(names[1], 0, 0)
    land.put("background_gallery.png", 0, 0)
    land.put("gal_back_btn1.png", 5, 10)
    land.put("gal_backward_btn1.png", 3, 60)
    land.put("gal_forward_btn2.png", 357, 60)
    land.img.rotate(-90, expand=True).convert("RGB").save(os.path.join(out, "preview-gallery.png"))
    land.save(os.path.join(out, "preview-gallery-landscape.png"))

    sc = Screen(bundle)
    sc.put(names[2], -160, 0, 720, 480)
    sc.put("backgropund_camera.png", 0, 0)
    for name, x, w in (("camera1_btn1.png", 8, 55), ("map1_btn1.png", 65, 55), ("overly_btn2.png", 122, 73),
                       ("addalbum_btn1.png", 197, 115)):
        sc.put(name, x, 0)
    sc.rect(0, 427, 320, 53, (20, 20, 20, 255))
    sc.save(os.path.join(out, "preview-camera.png"))

    sc = Screen(bundle)
    sc.put(names[0], -160, 0, 720, 480)
    sc.put("row_image.png", 0, 255)
    sc.rect(0, 262, 320, 218, (214, 222, 205, 255))
    sc.put("background_map.png", 0, 0)
    for name, x in (("camera1_btn1.png", 8), ("map1_btn1.png", 65), ("overly_btn2.png", 122), ("addalbum_btn1.png", 197)):
        sc.put(name, x, 0)
    sc.save(os.path.join(out, "preview-overlay.png"))

    sc = Screen(bundle, colour=(87, 86, 86, 255))
    sc.put(names[3], 10, 260, 160, 220)
    sc.text(18, 94, "Garden fountain", 15, (255, 255, 255, 255))
    sc.text(12, 154, "The fountain in the walled garden, with the keep above the wall.", 15,
            (255, 255, 255, 255), width=290)
    sc.put("background_imageinfo.png", 0, 0)
    sc.text(190, 318, "56\u00ba 47' 53.23s N ", 12, (255, 255, 255, 255))
    sc.text(190, 391, "2\u00ba 20' 40.74s W ", 12, (255, 255, 255, 255))
    sc.put("cancel_btn1.png", 8, -2)
    sc.put("save_btn1.png", 228, -2)
    sc.save(os.path.join(out, "preview-saveform.png"))

    sc = Screen(bundle)
    sc.pattern("background_fav.png")
    rows = [("Garden fountain", "06/14/2024 11:05AM"), ("The keep from the lawn", "06/14/2024 11:32AM"),
            ("Chapel door", "06/14/2024 12:10PM"), ("Harbour at dusk", "06/14/2024 09:41PM")]
    for i, (name, date) in enumerate(rows):
        y = 50 + i * 60
        sc.put("fav_table_img.png", 8, y + 4)
        sc.text(16, y + 7, name, 19, (255, 255, 0, 255))
        sc.text(16, y + 36, date, 12, (255, 255, 255, 255))
    sc.put("background_fav_cut.png", 0, 0)
    sc.put("cancel_btn1.png", 10, 0)
    sc.save(os.path.join(out, "preview-album.png"))

    sc = Screen(bundle, colour=(246, 238, 218, 255))
    sc.put(names[0], 16, 100, 288, 192)
    sc.text(16, 60, "Welcome", 16, (40, 40, 40, 255))
    sc.put("background_map.png", 0, 0)
    sc.put("cancel_btn1.png", 3, -10)
    sc.put("backward_btn1.png", 170, 0)
    sc.put("forward_btn1.png", 250, 0)
    sc.save(os.path.join(out, "preview-guide.png"))

    sc = Screen(bundle)
    sc.put("layout.png", 5, 50, crop=(0, 0, 310, 430))
    sc.put("background_description_cut.png", 0, 0)
    sc.put("back_btn1.png", -8, 1.5)
    sc.save(os.path.join(out, "preview-layout.png"))

    sc = Screen(bundle)
    sc.put(names[4], 0, 0, 320, 480)
    sc.put("background_favimg.png", 0, 0)
    sc.save(os.path.join(out, "preview-bigimage.png"))


if __name__ == "__main__":
    main()
