"""The intro screen's emblem animation: gl_1.png .. gl_50.png, 130 x 130 (and @2x).

A gilded ring with eight rays turns through one eighth of a circle per pass, so frame 50 leads
straight back into frame 1; the crest in the middle stays still while a glint crosses it and the
ray tips sparkle in turn. Usage: emblem.py OUTPUT_DIR
"""

import math
import os

import cairo

from art import common as C
from art import icons
from art import site as sites

FRAMES = 50
SIZE = 130


def ring_text(ctx, text, cx, cy, r, size, bottom=False):
    """Letters set upright around the top (or, reading left to right, the bottom) of a circle, made
    smaller where they would reach past a third of it."""
    C.font(ctx, size, C.DISPLAY, bold=True)
    widths = [ctx.text_extents(ch).x_advance for ch in text]
    track = size * 0.18
    room = 2 * math.pi * r / 3
    if sum(widths) + track * (len(text) - 1) > room:
        size *= room / (sum(widths) + track * (len(text) - 1))
        C.font(ctx, size, C.DISPLAY, bold=True)
        widths = [ctx.text_extents(ch).x_advance for ch in text]
        track = size * 0.18
    if bottom:
        r += C.cap_height(ctx)          # letters hang inside the circle, tops towards the centre
    total = sum(widths) + track * (len(text) - 1)
    sign = -1 if bottom else 1
    a = (math.pi / 2 if bottom else -math.pi / 2) - sign * total / r / 2
    for ch, w in zip(text, widths):
        mid = a + sign * w / 2 / r
        ctx.save()
        ctx.translate(cx + math.cos(mid) * r, cy + math.sin(mid) * r)
        ctx.rotate(mid - math.pi / 2 if bottom else mid + math.pi / 2)
        ctx.move_to(-w / 2, 0)
        ctx.text_path(ch)
        ctx.restore()
        a += sign * (w + track) / r
    ctx.fill()


def frame(ctx, n, site):
    t = n / float(FRAMES)             # 0 .. 1 over one pass; t = 1 is t = 0 again
    c = SIZE / 2.0
    turn = t * (2 * math.pi / 8)
    # soft halo so the emblem sits in light on the dark intro sky
    g = cairo.RadialGradient(c, c, 30, c, c, 65)
    halo = C.tone((1.0, 0.85, 0.5))
    g.add_color_stop_rgba(0, *halo, 0.28)
    g.add_color_stop_rgba(1, *halo, 0.0)
    ctx.set_source(g)
    ctx.paint()
    # the turning rays
    ctx.save()
    ctx.translate(c, c)
    ctx.rotate(turn)
    for i in range(16):
        a = i * math.pi / 8
        long_ = i % 2 == 0
        r = 62 if long_ else 55
        wdt = 6.5 if long_ else 4.5
        for side, col in ((-1, C.hexrgb("f7dc95")), (1, C.hexrgb("a9782f"))):
            ctx.move_to(math.cos(a) * 40, math.sin(a) * 40)
            ctx.line_to(math.cos(a + side * wdt / 44) * 44, math.sin(a + side * wdt / 44) * 44)
            ctx.line_to(math.cos(a) * r, math.sin(a) * r)
            ctx.close_path()
            ctx.set_source_rgb(*col)
            ctx.fill()
    ctx.restore()
    # the gilded ring: its light stays put, its sixteen studs turn with the rays
    ctx.arc(c, c, 47, 0, 2 * math.pi)
    ctx.arc_negative(c, c, 41, 2 * math.pi, 0)
    ctx.set_source(C.gold_metal(c - 47, c + 47))
    ctx.fill()
    ctx.save()
    ctx.translate(c, c)
    ctx.rotate(turn)
    for i in range(16):
        a = i * math.pi / 8 + math.pi / 16
        ctx.arc(math.cos(a) * 44, math.sin(a) * 44, 1.25, 0, 2 * math.pi)
        ctx.set_source_rgb(*C.hexrgb("6b4a1c"))
        ctx.fill()
    ctx.restore()
    # the still middle: ink disc, lettering, crest
    ctx.arc(c, c, 41, 0, 2 * math.pi)
    g = cairo.RadialGradient(c - 8, c - 10, 4, c, c, 41)
    g.add_color_stop_rgb(0, *C.hexrgb("33425a"))
    g.add_color_stop_rgb(1, *C.hexrgb("121923"))
    ctx.set_source(g)
    ctx.fill()
    ctx.set_source_rgba(*C.GOLD_LIGHT, 0.9)
    upper, lower = site.ring()
    ring_text(ctx, upper, c, c, 32, 8.5)
    ring_text(ctx, lower, c, c, 29.5, 8.5, bottom=True)
    for side in (-1, 1):
        ctx.arc(c + side * 33, c, 1.3, 0, 2 * math.pi)
        ctx.fill()
    icons.mark(ctx, c, c + 1, 38)
    # a glint sweeping across the crest in the first part of each pass
    if t < 0.45:
        u = t / 0.45
        x = c - 30 + u * 60
        ctx.save()
        icons.mark_path(ctx, c, c + 1, 38)
        ctx.clip()
        g = cairo.LinearGradient(x - 9, c - 12, x + 9, c + 12)
        a = math.sin(u * math.pi) * 0.75
        g.add_color_stop_rgba(0, 1, 1, 1, 0)
        g.add_color_stop_rgba(0.5, 1, 0.98, 0.9, a)
        g.add_color_stop_rgba(1, 1, 1, 1, 0)
        ctx.set_source(g)
        ctx.paint()
        ctx.restore()
    # sparkles travelling round the ray tips, each pulsing once per pass
    for i in range(8):
        phase = (t * 1.75 - i / 4.0) % 1.0     # moves on by one tip per pass, like the rays
        if phase > 0.35:
            continue
        k = math.sin(phase / 0.35 * math.pi) ** 2
        a = turn + i * math.pi / 4
        x, y = c + math.cos(a) * 61, c + math.sin(a) * 61
        sparkle(ctx, x, y, 5.5 * k, k)


def sparkle(ctx, x, y, r, alpha):
    if r <= 0.05:
        return
    g = cairo.RadialGradient(x, y, 0, x, y, r * 1.2)
    g.add_color_stop_rgba(0, 1, 1, 0.95, alpha)
    g.add_color_stop_rgba(1, 1, 0.95, 0.8, 0)
    ctx.set_source(g)
    ctx.arc(x, y, r * 1.2, 0, 2 * math.pi)
    ctx.fill()
    ctx.set_source_rgba(1, 1, 0.96, alpha)
    for a in (0, math.pi / 2):
        ctx.move_to(x + math.cos(a) * r * 2, y + math.sin(a) * r * 2)
        ctx.line_to(x + math.cos(a + math.pi / 2) * r * 0.18, y + math.sin(a + math.pi / 2) * r * 0.18)
        ctx.line_to(x - math.cos(a) * r * 2, y - math.sin(a) * r * 2)
        ctx.line_to(x - math.cos(a + math.pi / 2) * r * 0.18, y - math.sin(a + math.pi / 2) * r * 0.18)
        ctx.close_path()
        ctx.fill()


def make(out, site):
    for n in range(FRAMES):
        C.render(out, "gl_%d.png" % (n + 1), SIZE, SIZE, lambda ctx, w, h, s, n=n: frame(ctx, n, site))


def main():
    make(C.out_dir(), sites.demo())


if __name__ == "__main__":
    main()
