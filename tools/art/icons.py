"""Vector marks shared by the artwork: the Quorin crest and the small line icons of the buttons.

Every icon is drawn centred on (cx, cy) inside a square of side `size`, with the current source
left for the caller where noted, so one icon serves light and dark buttons alike.
"""

import math

import cairo

from art import common as C


def shield_path(ctx, cx, cy, size):
    """Heater shield of height `size` centred on (cx, cy)."""
    w, h = size * 0.84, size
    x0, y0 = cx - w / 2, cy - h / 2
    ctx.new_path()
    ctx.move_to(x0, y0)
    ctx.line_to(x0 + w, y0)
    ctx.line_to(x0 + w, y0 + h * 0.42)
    ctx.curve_to(x0 + w, y0 + h * 0.75, x0 + w * 0.7, y0 + h * 0.9, cx, y0 + h)
    ctx.curve_to(x0 + w * 0.3, y0 + h * 0.9, x0, y0 + h * 0.75, x0, y0 + h * 0.42)
    ctx.close_path()


def tower_path(ctx, cx, base, hgt):
    """The crest's charge: a tower with three merlons and a gate."""
    w = hgt * 0.62
    m = w / 5
    ctx.move_to(cx - w / 2, base)
    ctx.line_to(cx - w / 2, base - hgt)
    for i in range(5):
        x = cx - w / 2 + i * m
        y = base - hgt if i % 2 == 0 else base - hgt + m * 0.9
        ctx.line_to(x, y)
        ctx.line_to(x + m, y)
    ctx.line_to(cx + w / 2, base)
    ctx.close_path()


def crest(ctx, cx, cy, size, rim=True):
    """Gules, a tower Or above barry wavy azure and argent: the arms of Quorin."""
    shield_path(ctx, cx, cy, size)
    ctx.set_source(C.vgrad(cy - size / 2, cy + size / 2, [(0, C.hexrgb("b2443a")), (1, C.hexrgb("6e201c"))]))
    ctx.fill_preserve()
    ctx.save()
    ctx.clip()
    # waves
    wy = cy + size * 0.2
    for k, col in enumerate(((0.93, 0.93, 0.95), C.hexrgb("2f5f86"), (0.93, 0.93, 0.95), C.hexrgb("2f5f86"))):
        y = wy + k * size * 0.075
        ctx.move_to(cx - size, y)
        for i in range(9):
            x = cx - size * 0.5 + i * size * 0.125
            ctx.curve_to(x - size * 0.04, y - size * 0.035, x + size * 0.02, y - size * 0.035, x + size * 0.0625, y)
        ctx.line_to(cx + size, y + size)
        ctx.line_to(cx - size, y + size)
        ctx.close_path()
        ctx.set_source_rgb(*col)
        ctx.fill()
    tower_path(ctx, cx, wy + size * 0.01, size * 0.5)
    ctx.set_source(C.gold_metal(cy - size * 0.3, wy))
    ctx.fill()
    ctx.set_source_rgb(*C.hexrgb("5a1a16"))
    ctx.rectangle(cx - size * 0.045, wy - size * 0.14, size * 0.09, size * 0.14)
    ctx.fill()
    ctx.rectangle(cx - size * 0.02, cy - size * 0.16, size * 0.04, size * 0.07)
    ctx.fill()
    ctx.restore()
    if rim:
        shield_path(ctx, cx, cy, size)
        ctx.set_line_width(max(0.8, size * 0.06))
        ctx.set_source(C.gold_metal(cy - size / 2, cy + size / 2))
        ctx.stroke()


def mark_path(ctx, cx, cy, size):
    """The outline of the site's mark: the crest's shield, or the monogram's disc."""
    if C.MONOGRAM is None:
        shield_path(ctx, cx, cy, size)
    else:
        ctx.new_path()
        ctx.arc(cx, cy, size * 0.45, 0, 2 * math.pi)


def mark(ctx, cx, cy, size, rim=True):
    """The site's mark: the demo's crest, or for another site a disc with its initials."""
    if C.MONOGRAM is None:
        crest(ctx, cx, cy, size, rim)
        return
    r = size * 0.45
    mark_path(ctx, cx, cy, size)
    g = cairo.RadialGradient(cx - r * 0.3, cy - r * 0.4, r * 0.1, cx, cy, r)
    g.add_color_stop_rgb(0, *C.SLATE3)
    g.add_color_stop_rgb(1, *C.INK)
    ctx.set_source(g)
    ctx.fill()
    text = C.MONOGRAM[:2]
    C.font(ctx, size * (0.5 if len(text) < 2 else 0.4), bold=True)
    ext = ctx.text_extents(text)
    ctx.move_to(cx - ext.x_bearing - ext.width / 2, cy - ext.y_bearing - ext.height / 2)
    ctx.text_path(text)
    ctx.set_source(C.gold_metal(cy - r * 0.5, cy + r * 0.5))
    ctx.fill()
    if rim:
        ctx.arc(cx, cy, r, 0, 2 * math.pi)
        ctx.set_line_width(max(0.8, size * 0.05))
        ctx.set_source(C.gold_metal(cy - r, cy + r))
        ctx.stroke()
        ctx.arc(cx, cy, r * 0.84, 0, 2 * math.pi)
        ctx.set_line_width(max(0.4, size * 0.015))
        ctx.set_source_rgba(*C.GOLD, 0.6)
        ctx.stroke()


# ------------------------------------------------------------------ line icons (stroke/fill with current source)

def _lw(ctx, size, k=0.085):
    ctx.set_line_width(size * k)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)


def scroll(ctx, cx, cy, size):
    s = size
    _lw(ctx, s)
    x0, x1, y0, y1 = cx - s * 0.32, cx + s * 0.32, cy - s * 0.38, cy + s * 0.38
    ctx.move_to(x0, y0 + s * 0.08)
    ctx.line_to(x0, y1)
    ctx.move_to(x1, y0)
    ctx.line_to(x1, y1 - s * 0.08)
    ctx.stroke()
    ctx.arc(x0 + s * 0.08, y0 + s * 0.08, s * 0.08, math.pi, 2 * math.pi)
    ctx.line_to(x1, y0)
    ctx.stroke()
    ctx.arc(x1 - s * 0.08, y1 - s * 0.08, s * 0.08, 0, math.pi)
    ctx.line_to(x0, y1)
    ctx.stroke()
    ctx.set_line_width(s * 0.05)
    for k in range(4):
        y = cy - s * 0.17 + k * s * 0.12
        ctx.move_to(cx - s * 0.18, y)
        ctx.line_to(cx + s * (0.18 if k < 3 else 0.04), y)
    ctx.stroke()


def plan(ctx, cx, cy, size):
    s = size
    _lw(ctx, s)
    # a folded plan with a tower outline on it
    pts = [(-0.42, -0.3), (-0.14, -0.4), (0.14, -0.3), (0.42, -0.4), (0.42, 0.3), (0.14, 0.4), (-0.14, 0.3), (-0.42, 0.4)]
    ctx.move_to(cx + pts[0][0] * s, cy + pts[0][1] * s)
    for x, y in pts[1:]:
        ctx.line_to(cx + x * s, cy + y * s)
    ctx.close_path()
    ctx.stroke()
    ctx.set_line_width(s * 0.05)
    ctx.move_to(cx - s * 0.14, cy - s * 0.4)
    ctx.line_to(cx - s * 0.14, cy + s * 0.3)
    ctx.move_to(cx + s * 0.14, cy - s * 0.3)
    ctx.line_to(cx + s * 0.14, cy + s * 0.4)
    ctx.stroke()
    ctx.arc(cx, cy, s * 0.1, 0, 2 * math.pi)
    ctx.fill()


def pin(ctx, cx, cy, size):
    s = size
    ctx.new_path()
    ctx.move_to(cx, cy + s * 0.45)
    ctx.curve_to(cx - s * 0.1, cy + s * 0.2, cx - s * 0.33, cy + s * 0.02, cx - s * 0.33, cy - s * 0.12)
    ctx.arc(cx, cy - s * 0.12, s * 0.33, math.pi, 2 * math.pi)
    ctx.curve_to(cx + s * 0.33, cy + s * 0.02, cx + s * 0.1, cy + s * 0.2, cx, cy + s * 0.45)
    ctx.close_path()
    ctx.new_sub_path()
    ctx.arc_negative(cx, cy - s * 0.12, s * 0.13, 2 * math.pi, 0)
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    ctx.fill()
    ctx.set_fill_rule(cairo.FILL_RULE_WINDING)


def camera(ctx, cx, cy, size):
    s = size
    _lw(ctx, s)
    C.rounded_rect(ctx, cx - s * 0.44, cy - s * 0.22, s * 0.88, s * 0.56, s * 0.1)
    ctx.stroke()
    ctx.move_to(cx - s * 0.18, cy - s * 0.22)
    ctx.line_to(cx - s * 0.1, cy - s * 0.35)
    ctx.line_to(cx + s * 0.1, cy - s * 0.35)
    ctx.line_to(cx + s * 0.18, cy - s * 0.22)
    ctx.stroke()
    ctx.arc(cx, cy + s * 0.06, s * 0.16, 0, 2 * math.pi)
    ctx.stroke()
    ctx.arc(cx + s * 0.31, cy - s * 0.12, s * 0.035, 0, 2 * math.pi)
    ctx.fill()


def picture(ctx, cx, cy, size):
    s = size
    _lw(ctx, s)
    C.rounded_rect(ctx, cx - s * 0.42, cy - s * 0.32, s * 0.84, s * 0.64, s * 0.06)
    ctx.stroke()
    ctx.move_to(cx - s * 0.34, cy + s * 0.24)
    ctx.line_to(cx - s * 0.1, cy - s * 0.04)
    ctx.line_to(cx + s * 0.06, cy + s * 0.12)
    ctx.line_to(cx + s * 0.16, cy + s * 0.02)
    ctx.line_to(cx + s * 0.34, cy + s * 0.24)
    ctx.close_path()
    ctx.fill()
    ctx.arc(cx + s * 0.2, cy - s * 0.15, s * 0.065, 0, 2 * math.pi)
    ctx.fill()


def album(ctx, cx, cy, size):
    """A stack of pictures."""
    s = size
    _lw(ctx, s, 0.07)
    C.rounded_rect(ctx, cx - s * 0.3, cy - s * 0.42, s * 0.76, s * 0.56, s * 0.05)
    ctx.stroke()
    picture(ctx, cx - s * 0.06, cy + s * 0.08, s * 0.85)


def star(ctx, cx, cy, size):
    s = size
    ctx.new_path()
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        r = s * (0.46 if i % 2 == 0 else 0.19)
        ctx.line_to(cx + math.cos(a) * r, cy + math.sin(a) * r + s * 0.04)
    ctx.close_path()
    ctx.fill()


def book(ctx, cx, cy, size):
    s = size
    _lw(ctx, s)
    for side in (-1, 1):
        ctx.move_to(cx, cy - s * 0.24)
        ctx.curve_to(cx + side * s * 0.14, cy - s * 0.34, cx + side * s * 0.3, cy - s * 0.34, cx + side * s * 0.44, cy - s * 0.28)
        ctx.line_to(cx + side * s * 0.44, cy + s * 0.3)
        ctx.curve_to(cx + side * s * 0.3, cy + s * 0.24, cx + side * s * 0.14, cy + s * 0.24, cx, cy + s * 0.34)
        ctx.close_path()
    ctx.stroke()
    ctx.set_line_width(s * 0.04)
    for side in (-1, 1):
        for k in range(3):
            y = cy - s * 0.14 + k * s * 0.13
            ctx.move_to(cx + side * s * 0.1, y)
            ctx.line_to(cx + side * s * 0.34, y - s * 0.03)
    ctx.stroke()


def map_icon(ctx, cx, cy, size):
    s = size
    plan(ctx, cx, cy, s)


def overlay(ctx, cx, cy, size):
    """Camera view above a map strip."""
    s = size
    _lw(ctx, s, 0.07)
    C.rounded_rect(ctx, cx - s * 0.42, cy - s * 0.38, s * 0.84, s * 0.76, s * 0.06)
    ctx.stroke()
    ctx.move_to(cx - s * 0.42, cy + s * 0.06)
    ctx.line_to(cx + s * 0.42, cy + s * 0.06)
    ctx.stroke()
    ctx.arc(cx, cy - s * 0.16, s * 0.1, 0, 2 * math.pi)
    ctx.stroke()
    ctx.set_line_width(s * 0.05)
    ctx.move_to(cx - s * 0.3, cy + s * 0.28)
    ctx.line_to(cx - s * 0.05, cy + s * 0.16)
    ctx.line_to(cx + s * 0.12, cy + s * 0.26)
    ctx.line_to(cx + s * 0.32, cy + s * 0.14)
    ctx.stroke()


def chevron(ctx, cx, cy, size, direction=-1, weight=0.16):
    """A bold arrow head pointing left (-1) or right (+1)."""
    s = size
    _lw(ctx, s, weight)
    d = direction
    ctx.move_to(cx - d * s * 0.15, cy - s * 0.35)
    ctx.line_to(cx + d * s * 0.2, cy)
    ctx.line_to(cx - d * s * 0.15, cy + s * 0.35)
    ctx.stroke()


def cross(ctx, cx, cy, size):
    s = size
    _lw(ctx, s, 0.14)
    ctx.move_to(cx - s * 0.28, cy - s * 0.28)
    ctx.line_to(cx + s * 0.28, cy + s * 0.28)
    ctx.move_to(cx + s * 0.28, cy - s * 0.28)
    ctx.line_to(cx - s * 0.28, cy + s * 0.28)
    ctx.stroke()


def check(ctx, cx, cy, size):
    s = size
    _lw(ctx, s, 0.15)
    ctx.move_to(cx - s * 0.32, cy + s * 0.02)
    ctx.line_to(cx - s * 0.08, cy + s * 0.26)
    ctx.line_to(cx + s * 0.34, cy - s * 0.26)
    ctx.stroke()


def compass_rose(ctx, cx, cy, r, dark=None, light=None):
    """Eight-pointed rose, the long points on the cardinal directions; north carries a fleur."""
    dark, light = dark or C.INK, light or C.GOLD
    for i in range(16):
        a = i * math.pi / 8 - math.pi / 2
        long_ = i % 4 == 0
        mid = i % 2 == 0
        rr = r if long_ else (r * 0.62 if mid else r * 0.36)
        wdt = r * (0.13 if long_ else 0.1)
        tip = (cx + math.cos(a) * rr, cy + math.sin(a) * rr)
        l = (cx + math.cos(a - math.pi / 2) * wdt, cy + math.sin(a - math.pi / 2) * wdt)
        rt = (cx + math.cos(a + math.pi / 2) * wdt, cy + math.sin(a + math.pi / 2) * wdt)
        for half, col in ((l, light), (rt, dark)):
            ctx.move_to(cx, cy)
            ctx.line_to(*half)
            ctx.line_to(*tip)
            ctx.close_path()
            ctx.set_source_rgb(*col)
            ctx.fill()
    ctx.arc(cx, cy, r * 0.07, 0, 2 * math.pi)
    ctx.set_source_rgb(*light)
    ctx.fill()
