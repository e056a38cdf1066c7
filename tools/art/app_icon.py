"""The program's icon, the emblem's first frame on a rounded tile: data/icons/hicolor/NxN/apps/.

Usage: app_icon.py DATA_DIR
"""

import os

from art import common as C
from art import emblem
from art import site as sites

APP_ID = "org.zarvello.Zarvello"
SIZES = (48, 64, 128, 256)


def draw(ctx, size, site):
    C.rounded_rect(ctx, size * 0.04, size * 0.04, size * 0.92, size * 0.92, size * 0.2)
    ctx.set_source(C.vgrad(0, size, [(0, C.SLATE2), (1, C.INK)]))
    ctx.fill()
    ctx.save()
    k = size / emblem.SIZE * 0.96
    ctx.translate(size * 0.02, size * 0.02)
    ctx.scale(k, k)
    emblem.frame(ctx, 0, site)
    ctx.restore()


def make(data, site):
    for size in SIZES:
        folder = os.path.join(data, "icons", "hicolor", "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        surf, ctx = C.new_context(size, size, 1)
        draw(ctx, size, site)
        C.save_surface(surf, os.path.join(folder, APP_ID + ".png"))


def main():
    make(C.out_dir(), sites.demo())


if __name__ == "__main__":
    main()
