"""The site plan, layout.png: 900 x 1200 (and @2x), north up, the sea to the east.

The layout screen opens it at scale 1 with its top-left corner in a 310 x 430 window, so that corner
holds the title, the compass and the visitor centre where the walk starts; the rest is dragged into
view. Numbers match the guide pages and quorin.PLACES. Usage: plan.py OUTPUT_DIR
"""

import math

import cairo
import numpy as np

from art import common as C
from art import icons
import quorin as SITE

W, H = 900, 1200
INKLINE = C.hexrgb("3b2f22")
PAPER = C.hexrgb("f2e7cb")
GRASS = C.hexrgb("cfd3a4")
STONEFILL = C.hexrgb("c9bca2")
ROOF = C.hexrgb("8e7f6a")
WATER = C.hexrgb("a9c9cc")
RED = C.hexrgb("9b2f27")

CENTRE = (480, 545)
WALL = [(330, 520), (352, 455), (410, 418), (505, 402), (590, 420), (640, 470), (652, 540), (632, 612),
        (575, 660), (490, 676), (405, 656), (350, 606)]
PLACES = {  # number -> (marker x, y)
    1: (150, 392), 2: (322, 560), 3: (395, 545), 4: (470, 440), 5: (520, 520), 6: (452, 610),
    7: (600, 605), 8: (590, 486), 9: (676, 540), 10: (490, 790), 11: (250, 820), 12: (662, 680),
}


def smooth_closed(ctx, pts):
    """Closed Catmull-Rom curve through the points."""
    n = len(pts)
    ctx.move_to(*pts[0])
    for i in range(n):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[(i + 1) % n], pts[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        ctx.curve_to(c1[0], c1[1], c2[0], c2[1], p2[0], p2[1])
    ctx.close_path()


def blob(cx, cy, rx, ry, seed, n=18, rough=0.08):
    rng = np.random.RandomState(seed)
    return [(cx + math.cos(a) * rx * (1 + rng.uniform(-rough, rough)), cy + math.sin(a) * ry * (1 + rng.uniform(-rough, rough)))
            for a in np.linspace(0, 2 * math.pi, n, endpoint=False)]


def label(ctx, text, x, y, size=15, italic=True, bold=False, colour=INKLINE, align="center", tracking=0.0, halo=True):
    C.font(ctx, size, C.DISPLAY, bold=bold, italic=italic)
    if halo:
        C.text_at(ctx, text, x, y, align, tracking)
        ctx.set_source_rgba(*PAPER, 0.85)
        ctx.set_line_width(3.0)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.stroke()
    ctx.set_source_rgb(*colour)
    C.text_at(ctx, text, x, y, align, tracking)
    ctx.fill()


def marker(ctx, n, x, y, r=11):
    ctx.arc(x, y + 1.2, r, 0, 2 * math.pi)
    ctx.set_source_rgba(0, 0, 0, 0.25)
    ctx.fill()
    ctx.arc(x, y, r, 0, 2 * math.pi)
    ctx.set_source(C.vgrad(y - r, y + r, [(0, C.hexrgb("b8443a")), (1, C.hexrgb("7e231d"))]))
    ctx.fill_preserve()
    ctx.set_line_width(1.6)
    ctx.set_source_rgb(*C.PARCHMENT)
    ctx.stroke()
    C.font(ctx, 12 if n < 10 else 10.5, C.SANS, bold=True)
    ctx.set_source_rgb(1, 1, 1)
    C.text_at(ctx, str(n), x, y + 4.3 if n < 10 else y + 3.8, "center")
    ctx.fill()


def path_line(ctx, pts, width=9, dashed=False, colour=C.hexrgb("e9dbb4")):
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    for lw, col in ((width + 2.5, C.shade(INKLINE, 1.6) + (0.55,)), (width, colour + (1.0,))):
        ctx.move_to(*pts[0])
        for i in range(1, len(pts) - 1, 2):
            ctx.curve_to(pts[i][0], pts[i][1], pts[i][0], pts[i][1], (pts[i][0] + pts[i + 1][0]) / 2,
                         (pts[i][1] + pts[i + 1][1]) / 2)
        ctx.line_to(*pts[-1])
        ctx.set_line_width(lw)
        ctx.set_source_rgba(*col)
        if dashed and lw == width:
            ctx.set_dash([6, 5])
        ctx.stroke()
        ctx.set_dash([])


def tree_dot(ctx, x, y, r, rng):
    ctx.arc(x + 1.2, y + 1.5, r, 0, 2 * math.pi)
    ctx.set_source_rgba(0.2, 0.25, 0.12, 0.35)
    ctx.fill()
    ctx.arc(x, y, r, 0, 2 * math.pi)
    ctx.set_source_rgb(*C.mix(C.hexrgb("6f8a4a"), C.hexrgb("8ea561"), rng.rand()))
    ctx.fill_preserve()
    ctx.set_line_width(0.8)
    ctx.set_source_rgba(*INKLINE, 0.6)
    ctx.stroke()


def building(ctx, x, y, w, h, fill=ROOF, ridge=True):
    ctx.rectangle(x + 2, y + 2.5, w, h)
    ctx.set_source_rgba(0, 0, 0, 0.2)
    ctx.fill()
    ctx.rectangle(x, y, w, h)
    ctx.set_source_rgb(*fill)
    ctx.fill_preserve()
    ctx.set_line_width(1.4)
    ctx.set_source_rgb(*INKLINE)
    ctx.stroke()
    if ridge:
        ctx.set_line_width(0.8)
        if w >= h:
            ctx.move_to(x + 3, y + h / 2)
            ctx.line_to(x + w - 3, y + h / 2)
        else:
            ctx.move_to(x + w / 2, y + 3)
            ctx.line_to(x + w / 2, y + h - 3)
        ctx.stroke()


def tower(ctx, x, y, r, fill=STONEFILL):
    ctx.arc(x + 1.5, y + 2, r, 0, 2 * math.pi)
    ctx.set_source_rgba(0, 0, 0, 0.22)
    ctx.fill()
    ctx.arc(x, y, r, 0, 2 * math.pi)
    ctx.set_source_rgb(*fill)
    ctx.fill_preserve()
    ctx.set_line_width(1.8)
    ctx.set_source_rgb(*INKLINE)
    ctx.stroke()
    ctx.arc(x, y, r * 0.55, 0, 2 * math.pi)
    ctx.set_line_width(0.8)
    ctx.stroke()


def draw(ctx, w, h, s):
    rng = np.random.RandomState(5)
    # paper
    ctx.rectangle(0, 0, w, h)
    ctx.set_source_rgb(*PAPER)
    ctx.fill()
    g = cairo.RadialGradient(w / 2, h / 2, 300, w / 2, h / 2, 820)
    g.add_color_stop_rgba(0, 0, 0, 0, 0)
    g.add_color_stop_rgba(1, 0.45, 0.32, 0.12, 0.28)
    ctx.set_source(g)
    ctx.paint()
    # the sea and the bay, with hatched waves along the shore
    coast = [(770, -10), (752, 120), (790, 260), (760, 400), (735, 520), (760, 640), (730, 760), (690, 880),
             (720, 980), (800, 1060), (920, 1080)]
    ctx.move_to(*coast[0])
    for i in range(1, len(coast) - 1):
        ctx.curve_to(coast[i][0], coast[i][1], coast[i][0], coast[i][1], (coast[i][0] + coast[i + 1][0]) / 2,
                     (coast[i][1] + coast[i + 1][1]) / 2)
    ctx.line_to(920, 1080)
    ctx.line_to(920, -10)
    ctx.close_path()
    ctx.set_source(C.hgrad(700, 900, [(0, WATER), (1, C.shade(WATER, 0.85))]))
    ctx.fill_preserve()
    ctx.set_line_width(2.0)
    ctx.set_source_rgb(*C.shade(WATER, 0.55))
    ctx.stroke()
    ctx.set_line_width(0.9)
    ctx.set_source_rgba(*C.shade(WATER, 0.6), 0.7)
    for i in range(140):
        x = rng.uniform(760, 890)
        y = rng.uniform(0, 1060)
        ctx.move_to(x, y)
        ctx.curve_to(x + 4, y - 3, x + 8, y - 3, x + 12, y)
        ctx.stroke()
    ctx.save()
    ctx.translate(846, 300)
    ctx.rotate(math.pi / 2)
    label(ctx, "QUORIN  BAY", 0, 0, size=17, italic=True, colour=C.shade(WATER, 0.4), tracking=3, halo=False)
    ctx.restore()
    # hill contours
    for k, (rx, ry) in enumerate(((300, 290), (250, 240), (205, 195), (175, 165))):
        pts = blob(CENTRE[0], CENTRE[1] + 10, rx, ry, 40 + k, n=16, rough=0.06)
        smooth_closed(ctx, pts)
        ctx.set_source_rgba(*C.mix(GRASS, C.hexrgb("b8c08a"), k / 3.0), 0.8)
        ctx.fill_preserve()
        ctx.set_line_width(1.0)
        ctx.set_source_rgba(*C.hexrgb("8a7a52"), 0.8)
        ctx.stroke()
    for txt, x, y in (("20 m", 205, 640), ("40 m", 262, 700), ("60 m", 300, 470)):
        label(ctx, txt, x, y, size=10, italic=True, colour=C.hexrgb("7a6a44"))
    # harbour village in the south-east corner
    ctx.set_line_width(1.0)
    for i in range(14):
        bx = 640 + (i % 7) * 22 + rng.uniform(-3, 3)
        by = 1000 + (i // 7) * 34 + rng.uniform(-3, 3) - (i % 7) * 8
        building(ctx, bx, by, 17, 13, fill=C.hexrgb("a2806a"))
    ctx.set_line_width(7)
    ctx.set_source_rgb(*C.hexrgb("b7ab92"))
    ctx.move_to(760, 1060)
    ctx.curve_to(800, 1020, 840, 1000, 880, 1010)
    ctx.stroke()
    label(ctx, "Quorinhaven", 720, 1120, size=17, italic=True, bold=True)
    label(ctx, "harbour & village", 720, 1138, size=12)
    # orchard and picnic lawn
    smooth_closed(ctx, blob(255, 815, 95, 80, 9, n=12, rough=0.1))
    ctx.set_source_rgba(*C.hexrgb("c2cf8e"), 0.9)
    ctx.fill()
    for i in range(26):
        a, r = rng.uniform(0, 2 * math.pi), rng.uniform(0, 70) ** 1.0
        tree_dot(ctx, 255 + math.cos(a) * r * 1.2, 815 + math.sin(a) * r, rng.uniform(6, 9), rng)
    # paths: car park -> visitor centre -> gatehouse; ward; garden; postern stair to the harbour
    path_line(ctx, [(150, 430), (170, 470), (230, 520), (290, 555), (322, 560)])
    path_line(ctx, [(322, 560), (345, 560), (395, 555), (440, 575), (480, 640), (490, 676), (490, 700)], width=7)
    path_line(ctx, [(330, 600), (300, 700), (280, 760)], width=6)
    path_line(ctx, [(640, 640), (700, 700), (650, 760), (710, 830), (660, 900), (700, 970), (760, 1010)],
              width=5, dashed=True)
    path_line(ctx, [(60, 430), (110, 420), (150, 430)], width=12, colour=C.hexrgb("d8d2c2"))
    # walled garden with its parterre
    gx, gy, gw, gh = 395, 700, 200, 170
    ctx.rectangle(gx, gy, gw, gh)
    ctx.set_source_rgb(*C.hexrgb("bccb88"))
    ctx.fill_preserve()
    ctx.set_line_width(5)
    ctx.set_source_rgb(*C.hexrgb("a4714f"))
    ctx.stroke()
    ctx.rectangle(gx, gy, gw, gh)
    ctx.set_line_width(1.0)
    ctx.set_source_rgb(*INKLINE)
    ctx.stroke()
    for bx in (gx + 16, gx + 110):
        for by in (gy + 16, gy + 92):
            ctx.rectangle(bx, by, 74, 62)
            ctx.set_source_rgb(*C.hexrgb("6f8e4c"))
            ctx.fill()
            ctx.rectangle(bx + 6, by + 6, 62, 50)
            ctx.set_source_rgb(*C.hexrgb("d6a3a0"))
            ctx.fill()
            ctx.move_to(bx + 6, by + 6)
            ctx.line_to(bx + 68, by + 56)
            ctx.move_to(bx + 68, by + 6)
            ctx.line_to(bx + 6, by + 56)
            ctx.set_line_width(2.5)
            ctx.set_source_rgb(*C.hexrgb("6f8e4c"))
            ctx.stroke()
    ctx.arc(gx + gw / 2, gy + gh / 2, 11, 0, 2 * math.pi)
    ctx.set_source_rgb(*WATER)
    ctx.fill_preserve()
    ctx.set_line_width(1.4)
    ctx.set_source_rgb(*INKLINE)
    ctx.stroke()
    ctx.rectangle(gx + gw / 2 - 10, gy - 3, 20, 6)
    ctx.set_source_rgb(*C.hexrgb("e9dbb4"))
    ctx.fill()
    # the castle: curtain wall, wards, buildings, towers
    smooth = WALL
    ctx.move_to(*smooth[0])
    for p in smooth[1:]:
        ctx.line_to(*p)
    ctx.close_path()
    ctx.set_source_rgb(*C.hexrgb("ded0ae"))
    ctx.fill_preserve()
    ctx.set_line_width(11)
    ctx.set_source_rgb(*INKLINE)
    ctx.stroke_preserve()
    ctx.set_line_width(7)
    ctx.set_source_rgb(*STONEFILL)
    ctx.stroke()
    # inner ward wall
    ctx.move_to(452, 412)
    ctx.curve_to(430, 480, 430, 600, 470, 673)
    ctx.set_line_width(6)
    ctx.set_source_rgb(*INKLINE)
    ctx.stroke_preserve()
    ctx.set_line_width(3)
    ctx.set_source_rgb(*STONEFILL)
    ctx.stroke()
    # buildings
    building(ctx, 372, 430, 80, 26)                # great hall (4)
    building(ctx, 560, 432, 56, 34)                # kitchen range (8)
    # chapel (7) with its apse to the east
    ctx.move_to(548, 616)
    ctx.line_to(612, 616)
    ctx.arc(612, 631, 15, -math.pi / 2, math.pi / 2)
    ctx.line_to(548, 646)
    ctx.close_path()
    ctx.set_source_rgb(*ROOF)
    ctx.fill_preserve()
    ctx.set_line_width(1.4)
    ctx.set_source_rgb(*INKLINE)
    ctx.stroke()
    ctx.set_line_width(1.0)
    ctx.move_to(560, 631)
    ctx.line_to(612, 631)
    ctx.stroke()
    ctx.move_to(576, 622)
    ctx.line_to(576, 640)
    ctx.move_to(570, 631)
    ctx.line_to(582, 631)
    ctx.set_line_width(2.2)
    ctx.set_source_rgb(*C.PARCHMENT)
    ctx.stroke()
    # the keep (5)
    kx, ky, ks = 485, 470, 78
    ctx.rectangle(kx + 3, ky + 4, ks, ks)
    ctx.set_source_rgba(0, 0, 0, 0.25)
    ctx.fill()
    ctx.rectangle(kx, ky, ks, ks)
    ctx.set_source(C.vgrad(ky, ky + ks, [(0, C.hexrgb("b9ab8f")), (1, C.hexrgb("9f9178"))]))
    ctx.fill_preserve()
    ctx.set_line_width(3.0)
    ctx.set_source_rgb(*INKLINE)
    ctx.stroke()
    ctx.rectangle(kx + 10, ky + 10, ks - 20, ks - 20)
    ctx.set_line_width(1.0)
    ctx.stroke()
    for cx, cy in ((kx, ky), (kx + ks, ky), (kx, ky + ks), (kx + ks, ky + ks)):
        tower(ctx, cx, cy, 8)
    # well house (6)
    ctx.arc(452, 632, 9, 0, 2 * math.pi)
    ctx.set_source_rgb(*ROOF)
    ctx.fill_preserve()
    ctx.set_line_width(1.4)
    ctx.set_source_rgb(*INKLINE)
    ctx.stroke()
    ctx.arc(452, 632, 3.5, 0, 2 * math.pi)
    ctx.set_source_rgb(*WATER)
    ctx.fill()
    # curtain towers, gatehouse, sea tower
    for (x, y), r in zip(WALL, (13, 13, 12, 13, 12, 13, 22, 13, 12, 13, 12, 13)):
        if (x, y) == (330, 520):
            continue
        tower(ctx, x, y, r)
    tower(ctx, 328, 538, 12)
    tower(ctx, 336, 588, 12)
    ctx.rectangle(320, 550, 26, 28)
    ctx.set_source_rgb(*STONEFILL)
    ctx.fill_preserve()
    ctx.set_line_width(1.6)
    ctx.set_source_rgb(*INKLINE)
    ctx.stroke()
    ctx.rectangle(318, 559, 30, 10)
    ctx.set_source_rgb(*C.hexrgb("e9dbb4"))
    ctx.fill()
    # visitor centre (1) and car park
    building(ctx, 112, 352, 70, 30, fill=C.hexrgb("9a8c78"))
    ctx.rectangle(20, 440, 120, 70)
    ctx.set_source_rgb(*C.hexrgb("d8d2c2"))
    ctx.fill_preserve()
    ctx.set_line_width(1.2)
    ctx.set_source_rgb(*INKLINE)
    ctx.stroke()
    ctx.set_line_width(1.0)
    for i in range(7):
        ctx.move_to(28 + i * 16, 444)
        ctx.line_to(28 + i * 16, 466)
        ctx.move_to(28 + i * 16, 484)
        ctx.line_to(28 + i * 16, 506)
    ctx.stroke()
    ctx.arc(122, 475, 12, 0, 2 * math.pi)
    ctx.set_source_rgb(*C.hexrgb("2f5f86"))
    ctx.fill()
    C.font(ctx, 15, C.SANS, bold=True)
    ctx.set_source_rgb(1, 1, 1)
    C.text_at(ctx, "P", 122, 480.5, "center")
    ctx.fill()
    for i in range(10):
        tree_dot(ctx, 40 + i * 22 + rng.uniform(-4, 4), 540 + rng.uniform(-6, 6), 7, rng)
    # names on the plan
    label(ctx, "Visitor Centre", 147, 344, size=13, italic=True, bold=True)
    label(ctx, "Car park", 80, 528, size=12)
    label(ctx, "West Gatehouse", 300, 620, size=13, bold=True, align="right")
    label(ctx, "Outer Ward", 393, 520, size=12)
    label(ctx, "Great Hall", 412, 447, size=11.5)
    label(ctx, "Great Keep", 524, 568, size=13, bold=True)
    label(ctx, "Kitchens", 588, 453, size=11.5)
    label(ctx, "Well", 452, 655, size=11)
    label(ctx, "St Ethernan's Chapel", 585, 680, size=12)
    label(ctx, "Sea Tower", 700, 500, size=13, bold=True, align="left")
    label(ctx, "Walled Garden", 495, 892, size=14, bold=True)
    label(ctx, "Orchard & Picnic Lawn", 255, 920, size=13, bold=True)
    label(ctx, "Postern Stair", 720, 760, size=12, align="left")
    label(ctx, "to the harbour", 720, 775, size=11, align="left")
    # harbour viewpoint arrows from the sea tower
    ctx.set_line_width(1.2)
    ctx.set_source_rgba(*RED, 0.8)
    for a in (-0.35, 0, 0.35):
        ctx.move_to(686 + math.cos(a) * 12, 540 + math.sin(a) * 12)
        ctx.line_to(686 + math.cos(a) * 40, 540 + math.sin(a) * 40)
    ctx.stroke()
    for n, (x, y) in PLACES.items():
        marker(ctx, n, x, y)
    # title cartouche, in the corner the screen opens on
    cx0, cy0, cw, ch = 16, 16, 278, 122
    C.rounded_rect(ctx, cx0 + 3, cy0 + 4, cw, ch, 10)
    ctx.set_source_rgba(0, 0, 0, 0.2)
    ctx.fill()
    C.rounded_rect(ctx, cx0, cy0, cw, ch, 10)
    ctx.set_source(C.vgrad(cy0, cy0 + ch, [(0, C.hexrgb("fbf3de")), (1, C.hexrgb("ecdcb6"))]))
    ctx.fill_preserve()
    ctx.set_line_width(2.0)
    ctx.set_source_rgb(*INKLINE)
    ctx.stroke()
    C.rounded_rect(ctx, cx0 + 5, cy0 + 5, cw - 10, ch - 10, 7)
    ctx.set_line_width(0.8)
    ctx.stroke()
    icons.crest(ctx, cx0 + 42, cy0 + 58, 54)
    label(ctx, "QUORIN", cx0 + 80, cy0 + 45, size=26, italic=False, bold=True, align="left", tracking=2.5, halo=False)
    label(ctx, "CASTLE", cx0 + 80, cy0 + 73, size=26, italic=False, bold=True, align="left", tracking=2.5, halo=False)
    label(ctx, "Plan of the castle & grounds", cx0 + 80, cy0 + 94, size=12.5, align="left", halo=False)
    label(ctx, "Pinch to zoom \u00b7 drag to explore", cx0 + 80, cy0 + 110, size=10.5, align="left",
          colour=C.hexrgb("7a6a44"), halo=False)
    # compass
    C.font(ctx, 16, C.DISPLAY, bold=True)
    rc = (228, 232)
    ctx.arc(rc[0], rc[1], 46, 0, 2 * math.pi)
    ctx.set_source_rgba(*PAPER, 0.7)
    ctx.fill_preserve()
    ctx.set_line_width(1.0)
    ctx.set_source_rgb(*INKLINE)
    ctx.stroke()
    ctx.arc(rc[0], rc[1], 40, 0, 2 * math.pi)
    ctx.set_line_width(0.6)
    ctx.stroke()
    icons.compass_rose(ctx, rc[0], rc[1], 38, dark=INKLINE, light=C.hexrgb("c99a45"))
    label(ctx, "N", rc[0], rc[1] - 52, size=16, italic=False, bold=True, colour=RED)
    label(ctx, "Start here", 150, 418, size=11, italic=True, colour=RED)
    # legend
    lx, ly, lw, lh = 16, 968, 380, 216
    C.rounded_rect(ctx, lx, ly, lw, lh, 8)
    ctx.set_source_rgba(*C.hexrgb("fbf3de"), 0.92)
    ctx.fill_preserve()
    ctx.set_line_width(1.5)
    ctx.set_source_rgb(*INKLINE)
    ctx.stroke()
    label(ctx, "KEY", lx + lw / 2, ly + 24, size=14, italic=False, bold=True, tracking=3, halo=False)
    for i, (n, name) in enumerate(SITE.PLACES):
        col, row = i // 6, i % 6
        x, y = lx + 22 + col * 186, ly + 48 + row * 24
        marker(ctx, n, x, y - 4, r=9)
        label(ctx, name, x + 16, y + 0.5, size=11.5, italic=False, align="left", halo=False)
    ly2 = ly + 196
    path_line(ctx, [(lx + 16, ly2 - 4), (lx + 30, ly2 - 4), (lx + 44, ly2 - 4)], width=6)
    label(ctx, "Footpath", lx + 52, ly2, size=11.5, italic=False, align="left", halo=False)
    path_line(ctx, [(lx + 130, ly2 - 4), (lx + 144, ly2 - 4), (lx + 158, ly2 - 4)], width=5, dashed=True)
    label(ctx, "Steep steps", lx + 166, ly2, size=11.5, italic=False, align="left", halo=False)
    tower(ctx, lx + 262, ly2 - 4, 6)
    label(ctx, "Tower", lx + 274, ly2, size=11.5, italic=False, align="left", halo=False)
    # scale bar
    sx, sy = 430, 1160
    for i in range(4):
        ctx.rectangle(sx + i * 40, sy, 40, 7)
        ctx.set_source_rgb(*(INKLINE if i % 2 == 0 else PAPER))
        ctx.fill()
    ctx.rectangle(sx, sy, 160, 7)
    ctx.set_line_width(1.0)
    ctx.set_source_rgb(*INKLINE)
    ctx.stroke()
    for i, t in enumerate(("0", "25", "50", "75", "100 m")):
        label(ctx, t, sx + i * 40, sy - 5, size=10.5, italic=False, halo=False)
    # a light paper texture and a ruled border
    C.noise_overlay(ctx, w, h, s, 60, 77, 0.05, octaves=2, light=(1, 0.98, 0.9), dark=(0.45, 0.35, 0.2))
    ctx.rectangle(5, 5, w - 10, h - 10)
    ctx.set_line_width(2.0)
    ctx.set_source_rgb(*INKLINE)
    ctx.stroke()


def main():
    out = C.out_dir()
    C.render(out, "layout.png", W, H, draw)


if __name__ == "__main__":
    main()
