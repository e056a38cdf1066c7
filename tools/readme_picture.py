#!/usr/bin/env python3
"""Makes docs/screens.png, the README's picture: the demo's screens above those of a site made from
scratch, both shot by `zarvello-site preview`:

  tools/zarvello-site preview Resources /tmp/demo
  tools/zarvello-site new /tmp/kilbrae --name "Kilbrae Harbour" --coordinates 56.7712,-2.3861
  tools/zarvello-site preview /tmp/kilbrae /tmp/kilbrae-shots
  /usr/bin/python3 tools/readme_picture.py /tmp/demo "Quorin Castle, the demo bundle" \
      /tmp/kilbrae-shots "Kilbrae Harbour, made by zarvello-site new" docs/screens.png
"""
import sys

from PIL import Image, ImageDraw, ImageFont

SHOTS = ["01-intro.png", "02-main.png", "03-history.png", "05-gallery-002.png",
         "10-site-map.png", "08-guide.png", "13-capture-camera.png", "06-layout.png"]
WIDTH, HEIGHT, GAP, TITLE = 200, 300, 12, 30
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


def main():
    *rows, out = sys.argv[1:]
    rows = list(zip(rows[0::2], rows[1::2]))
    sheet = Image.new("RGB", (len(SHOTS) * (WIDTH + GAP) + GAP, len(rows) * (TITLE + HEIGHT + GAP) + GAP),
                      (24, 30, 44))
    draw = ImageDraw.Draw(sheet)
    font = ImageFont.truetype(FONT, 16)
    for r, (folder, title) in enumerate(rows):
        top = GAP + r * (TITLE + HEIGHT + GAP)
        draw.text((GAP, top + 4), title, font=font, fill=(236, 238, 240))
        for k, name in enumerate(SHOTS):
            shot = Image.open(f"{folder}/{name}").convert("RGB").resize((WIDTH, HEIGHT), Image.LANCZOS)
            sheet.paste(shot, (GAP + k * (WIDTH + GAP), top + TITLE))
    sheet.save(out, optimize=True)


if __name__ == "__main__":
    main()
