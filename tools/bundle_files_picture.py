#!/usr/bin/env python3
"""Makes docs/bundle-files.png, tools/README.md's picture of where each bundle file is shown and at
what size, over the screens as `zarvello-site preview` shoots them (scale 2).

  tools/zarvello-site preview Resources /tmp/demo-preview
  /usr/bin/python3 tools/bundle_files_picture.py /tmp/demo-preview docs/bundle-files.png
"""

import sys

from PIL import Image, ImageDraw, ImageFont

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
K = 1.25  # picture pixels a point
COLOURS = [(255, 196, 0), (0, 200, 255), (255, 90, 120), (120, 230, 120), (200, 140, 255), (255, 150, 60)]

# screen shot, title, [(file, (x, y, w, h) in points)]
SCREENS = [
    ("01-intro.png", "Intro", [
        ("screen.jpg", (0, 0, 320, 480)), ("gl_1.png .. gl_50.png", (95, 75, 130, 130)),
        ("Agreebtn1.png, Agreebtn2.png", (100, 308, 100, 40))]),
    ("02-main.png", "Main screen", [
        ("background_screen.png: frame over all", (0, 0, 320, 480)),
        ("its photo area (part of the picture)", (0, 58, 320, 220)),
        ("gallery_btn.png", (80, 230, 180, 25)),
        ("History_btn1/2.png", (0, 290, 160, 58)), ("Layout_btn1/2.png", (160, 290, 160, 58)),
        ("camera_ or snapshot_btn1/2.png", (0, 348, 160, 58)), ("Location_btn1/2.png", (160, 348, 160, 58)),
        ("Favourites_btn1/2.png", (0, 406, 160, 58)), ("Guide_btn1/2.png", (160, 406, 160, 58))]),
    ("03-history.png", "History, site map, site plan", [
        ("background_description_cut.png: frame", (0, 0, 320, 480)), ("its header bar", (0, 0, 320, 48)),
        ("back_btn1/2.png", (-8, 1.5, 74, 50)), ("its window: the text, map or plan", (5, 48, 310, 428))]),
    ("08-guide.png", "Guide", [
        ("background_map.png: frame", (0, 0, 320, 480)), ("its top bar: pages begin 52 below", (0, 0, 320, 44)),
        ("cancel_btn1/2.png", (3, -10, 92, 52)), ("backward_btn1/2.png", (170, 0, 47, 32)),
        ("forward_btn1/2.png", (250, 0, 47, 32))]),
    ("13-capture-camera.png", "Capture screen", [
        ("backgropund_camera.png", (0, 0, 320, 427)), ("camera1_btn1/2.png", (8, 0, 55, 35)),
        ("map1_btn1/2.png", (65, 0, 55, 35)), ("overly_btn1/2.png", (122, 0, 73, 35)),
        ("addalbum_btn1/2.png", (197, 0, 115, 35))]),
]


def main():
    shots, out = sys.argv[1], sys.argv[2]
    w, h = round(320 * K), round(480 * K)
    gap, legend = 24, 16 + 33 * max(len(boxes) for _, _, boxes in SCREENS)
    font, bold = ImageFont.truetype(FONT, 12), ImageFont.truetype(BOLD, 15)
    sheet = Image.new("RGB", (gap + len(SCREENS) * (w + gap), gap + 26 + h + legend), (26, 29, 34))
    draw = ImageDraw.Draw(sheet)
    for n, (shot, title, boxes) in enumerate(SCREENS):
        x0, y0 = gap + n * (w + gap), gap + 26
        draw.text((x0, gap), title, font=bold, fill=(240, 240, 240))
        with Image.open("%s/%s" % (shots, shot)) as im:
            screen = im.convert("RGB").resize((w, h), Image.LANCZOS)
        sheet.paste(Image.blend(screen, Image.new("RGB", screen.size, (0, 0, 0)), 0.25), (x0, y0))
        layer = ImageDraw.Draw(sheet, "RGBA")
        ly = y0 + h + 10
        for k, (name, (x, y, bw, bh)) in enumerate(boxes):
            colour = COLOURS[k % len(COLOURS)]
            box = [x0 + max(0, x) * K + 1, y0 + max(0, y) * K + 1, x0 + min(320, x + bw) * K - 2,
                   y0 + min(480, y + bh) * K - 2]
            layer.rectangle(box, outline=colour + (255,), width=2)
            tag = str(k + 1)
            layer.rectangle([box[0], box[1], box[0] + 8 + 7 * len(tag), box[1] + 16], fill=colour + (230,))
            layer.text((box[0] + 4, box[1] + 1), tag, font=font, fill=(0, 0, 0))
            size = "%gx%g pt at (%g, %g)" % (bw, bh, x, y)
            draw.text((x0, ly), "%d  %s" % (k + 1, name), font=font, fill=colour)
            draw.text((x0 + 18, ly + 15), size + ": %dx%d px, @2x %dx%d" % (bw, bh, 2 * bw, 2 * bh) if
                      "." in name.split(":")[0] and ":" not in name else size, font=font, fill=(190, 194, 200))
            ly += 33
    sheet.save(out, optimize=True)


if __name__ == "__main__":
    main()
