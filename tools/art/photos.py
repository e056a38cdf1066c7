"""Gallery photographs (480 x 320, @2x 960 x 640), the guide pages' pictures and images.txt.

Usage: photos.py OUTPUT_DIR
"""

import os
from multiprocessing import Pool

import numpy as np
from PIL import Image

from art import common as C
from art import scenes as S
from art import views as V
import quorin as SITE

# gallery file -> view painter; the order and captions live in site.PHOTOS
PAINTERS = {
    "quorin_hill.jpg": V.hill,
    "quorin_gatehouse.jpg": V.gatehouse,
    "quorin_keep.jpg": V.keep,
    "quorin_garden.jpg": V.garden,
    "quorin_chapel.jpg": V.chapel,
    "quorin_harbour.jpg": V.harbour,
}

# guide pictures: (file, gallery photo they are taken from, crop box in the 960 x 640 render)
GUIDE = [
    ("guide_castle.jpg", "quorin_hill.jpg", (0, 0, 960, 640)),
    ("guide_gatehouse.jpg", "quorin_gatehouse.jpg", (80, 40, 880, 573)),
    ("guide_keep.jpg", "quorin_keep.jpg", (120, 40, 840, 520)),
    ("guide_garden.jpg", "quorin_garden.jpg", (90, 80, 900, 620)),
    ("guide_chapel.jpg", "quorin_chapel.jpg", (140, 40, 860, 520)),
    ("guide_harbour.jpg", "quorin_harbour.jpg", (45, 60, 915, 640)),
]
GUIDE_SIZE = (288, 192)
JPEG_Q = 88


def save_jpeg(rgb, path):
    Image.fromarray(S.to_uint8(rgb)).save(path, "JPEG", quality=JPEG_Q, optimize=True)


def paint(name):
    return name, PAINTERS[name](480, 320, 2)


def main():
    out = C.out_dir()
    names = [n for n, _ in SITE.PHOTOS]
    with Pool(min(len(names), os.cpu_count() or 1)) as pool:
        renders = dict(pool.map(paint, names))
    for name in names:
        big = renders[name]
        save_jpeg(big, os.path.join(out, C.variant_name(name, 2)))
        save_jpeg(C.resample(big, 480, 320), os.path.join(out, name))
    for gname, src, (x0, y0, x1, y1) in GUIDE:
        crop = renders[src][y0:y1, x0:x1]
        gw, gh = GUIDE_SIZE
        save_jpeg(C.resample(crop, gw * 2, gh * 2), os.path.join(out, C.variant_name(gname, 2)))
        save_jpeg(C.resample(crop, gw, gh), os.path.join(out, gname))
    # entries separated by CR LF, and no separator after the last one (that would add an empty step)
    with open(os.path.join(out, "images.txt"), "wb") as f:
        f.write("\r\n".join(names).encode("ascii"))


if __name__ == "__main__":
    main()
