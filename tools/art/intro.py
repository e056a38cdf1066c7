"""The intro screen's picture, screen.jpg (320 x 480, @2x 640 x 960).

The castle lies small on the night horizon so the sky holds the emblem (drawn by the app over
(95, 75, 130, 130)), the title and the visitor note above the agree button at (100, 308, 100, 40).
Usage: intro.py OUTPUT_DIR
"""

import os

import cairo

from art import common as C
from art import site as sites

W, H = 320, 480


def draw(ctx, w, h, s, site):
    C.paint_pixels(ctx, site.intro_picture(w, h, s), 0, 0, s)
    # a faint gilded halo where the emblem turns
    g = cairo.RadialGradient(160, 140, 20, 160, 140, 110)
    halo = C.tone((0.95, 0.8, 0.5))
    g.add_color_stop_rgba(0, *halo, 0.16)
    g.add_color_stop_rgba(1, *halo, 0.0)
    ctx.set_source(g)
    ctx.paint()
    lines, size = C.fit_two_lines(ctx, site.name, 33, 296)
    for k, line in enumerate(lines):
        base = 248 - (len(lines) - 1 - k) * size * 1.1
        C.font(ctx, size, bold=True)
        C.engraved(ctx, line, 160, base, C.gold_metal(base - 24 * size / 33, base + 2), shadow=(0, 0, 0, 0.7), dy=1.5)
    C.font(ctx, 9.5, C.SANS, bold=True)
    C.engraved(ctx, site.tagline.upper(), 160, 266, C.PARCHMENT, tracking=2.6, shadow=(0, 0, 0, 0.6))
    # ornament: rule, diamond, rule
    ctx.set_source_rgba(*C.GOLD, 0.85)
    ctx.set_line_width(0.8)
    for x0, x1 in ((96, 150), (170, 224)):
        ctx.move_to(x0, 276.5)
        ctx.line_to(x1, 276.5)
    ctx.stroke()
    ctx.move_to(160, 272.5)
    ctx.line_to(164, 276.5)
    ctx.line_to(160, 280.5)
    ctx.line_to(156, 276.5)
    ctx.close_path()
    ctx.fill()
    C.font(ctx, 10, C.SERIF, italic=True)
    for i, line in enumerate(site.note):
        C.engraved(ctx, line, 160, 292 + i * 11.5, (0.93, 0.90, 0.82), shadow=(0, 0, 0, 0.8))


def make(out, site):
    C.render(out, "screen.jpg", W, H, lambda ctx, w, h, s: draw(ctx, w, h, s, site), jpeg_quality=90)


def main():
    make(C.out_dir(), sites.demo())


if __name__ == "__main__":
    main()
