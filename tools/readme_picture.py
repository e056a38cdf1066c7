#!/usr/bin/env python3
"""Makes docs/screens.png, the README's picture, from the guided tour's screenshots.

Run the tour first (./run.sh without a display, or the headless command in README.md), then:
  /usr/bin/python3 tools/readme_picture.py build/tour docs/screens.png
"""
import sys

from PIL import Image

SHOTS = ["01-intro.png", "04-main-menu.png", "07-history.png", "12-gallery.png",
         "19-site-map.png", "16-guide.png", "20-capture.png", "14-layout.png"]
WIDTH, HEIGHT, GAP = 240, 360, 12


def main():
    folder, out = sys.argv[1], sys.argv[2]
    columns = len(SHOTS) // 2
    sheet = Image.new("RGB", (columns * (WIDTH + GAP) + GAP, 2 * (HEIGHT + GAP) + GAP), (24, 30, 44))
    for k, name in enumerate(SHOTS):
        shot = Image.open(f"{folder}/{name}").convert("RGB").resize((WIDTH, HEIGHT), Image.LANCZOS)
        sheet.paste(shot, (GAP + (k % columns) * (WIDTH + GAP), GAP + (k // columns) * (HEIGHT + GAP)))
    sheet.save(out, optimize=True)


if __name__ == "__main__":
    main()
