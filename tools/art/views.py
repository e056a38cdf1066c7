"""The painted views of Quorin Castle. Each view is a function (w, h, s) -> float RGB array of
w*s x h*s pixels; compositions are written in fractions of w and h so a view can fill any frame."""

import math

import cairo
import numpy as np

from art import common as C
from art import scenes as S


def _grass(p, y0, seed, lit=(0.42, 0.52, 0.26), dark=(0.20, 0.30, 0.15), amp=4.0, cell=60):
    surf, ctx = p.layer()
    S.ridge_path(ctx, -10, p.w + 10, y0, amp, cell, seed, p.h + 10)
    ctx.set_source(C.vgrad(y0 - amp, p.h, [(0, lit), (1, dark)]))
    ctx.fill()
    p.lay(surf, texture=(5, 0.18, seed + 1))


FIELD_GREENS = [(0.47, 0.56, 0.30), (0.55, 0.60, 0.32), (0.40, 0.50, 0.27), (0.66, 0.64, 0.38),
                (0.52, 0.58, 0.34), (0.74, 0.68, 0.42)]


def _village(ctx, x0, x1, base, hh, rng, dusk=False):
    """A row of harbour cottages: whitewashed walls, slate and pantile roofs, lit windows at dusk."""
    x = x0
    walls = [(0.93, 0.91, 0.85), (0.86, 0.80, 0.68), (0.90, 0.87, 0.80), (0.80, 0.74, 0.64)]
    roofs = [(0.28, 0.30, 0.36), (0.58, 0.32, 0.22), (0.33, 0.35, 0.41)]
    lit = []
    while x < x1:
        bw = hh * rng.uniform(1.1, 1.8)
        bh = hh * rng.uniform(0.8, 1.1)
        y = base - bh
        wc = walls[rng.randint(len(walls))]
        rc = roofs[rng.randint(len(roofs))]
        if dusk:
            wc = C.shade(C.mix(wc, (0.35, 0.3, 0.45), 0.6), 0.55)
            rc = C.shade(rc, 0.45)
        ctx.rectangle(x, y, bw, bh)
        ctx.set_source(C.hgrad(x, x + bw, [(0, wc), (1, C.shade(wc, 0.85))]))
        ctx.fill()
        ctx.move_to(x - bw * 0.05, y)
        ctx.line_to(x + bw * 0.2, y - hh * 0.45)
        ctx.line_to(x + bw * 0.8, y - hh * 0.45)
        ctx.line_to(x + bw * 1.05, y)
        ctx.close_path()
        ctx.set_source(C.vgrad(y - hh * 0.45, y, [(0, C.shade(rc, 1.2)), (1, rc)]))
        ctx.fill()
        ctx.set_source_rgb(*C.shade(wc, 0.8))
        ctx.rectangle(x + bw * 0.72, y - hh * 0.62, bw * 0.1, hh * 0.3)
        ctx.fill()
        for k in range(2):
            wx = x + bw * (0.22 + k * 0.4)
            on = dusk and rng.rand() < 0.6
            if on:
                ctx.set_source_rgb(1.0, 0.78, 0.42)
                lit.append((wx + bw * 0.06, y + bh * 0.42))
            else:
                ctx.set_source_rgb(*C.shade(wc, 0.35))
            ctx.rectangle(wx, y + bh * 0.3, bw * 0.13, bh * 0.25)
            ctx.fill()
        x += bw * rng.uniform(1.0, 1.15)
    return lit


def hill(w, h, s, seed=101):
    """Quorin Castle on its hill from the harbour road, late morning."""
    p = S.Painter(w, h, s, seed)
    rng = np.random.RandomState(seed)
    hz = h * 0.57
    p.sky([(0, (0.27, 0.45, 0.70)), (hz * 0.75, (0.55, 0.70, 0.86)), (hz, (0.84, 0.87, 0.87))])
    p.glow(w * 0.12, 0, w * 0.5, (1.0, 0.96, 0.85), 0.3)
    p.clouds(h * 0.0, h * 0.5, seed, cover=0.46, lit=(1, 0.99, 0.96), dark=(0.62, 0.68, 0.80), cell=80,
             stretch=2.4, soft=0.18)
    # sea to the east and a hazy far coast to the west
    surf, ctx = p.layer()
    ctx.rectangle(0, hz, w, h)
    ctx.set_source(C.vgrad(hz, h, [(0, (0.56, 0.68, 0.76)), (0.25, (0.34, 0.52, 0.62)), (1, (0.18, 0.36, 0.46))]))
    ctx.fill()
    p.lay(surf)
    p.noise_rows(hz, h, 0.05, 2.5, seed + 5)
    surf, ctx = p.layer()
    S.ridge_path(ctx, -10, w * 0.5, hz - h * 0.035, h * 0.03, 50, seed + 2, hz + 3)
    ctx.set_source_rgb(0.58, 0.66, 0.72)
    ctx.fill()
    S.ridge_path(ctx, -10, w * 0.42, hz - h * 0.005, h * 0.02, 30, seed + 12, h)
    ctx.set_source_rgb(0.50, 0.60, 0.58)
    ctx.fill()
    p.lay(surf)
    # farmland behind and left of the castle hill
    surf, ctx = p.layer()
    ctx.save()
    S.ridge_path(ctx, -10, w * 0.6, hz + h * 0.01, h * 0.012, 40, seed + 13, h)
    ctx.clip()
    S.patchwork(ctx, -10, w * 0.62, hz, h * 0.95, rng, FIELD_GREENS, rows=7, hedge=(0.22, 0.30, 0.17, 0.7))
    ctx.restore()
    p.lay(surf, texture=(6, 0.08, seed + 14), haze=((0.72, 0.80, 0.84), 0.28))
    # the castle hill itself: lit western slope, shaded seaward side, fields on the lower slopes
    cx, top = w * 0.47, h * 0.47
    pts = S.hill_profile(-w * 0.05, w * 1.08, cx - w * 0.19, cx + w * 0.2, top, h * 0.4, h * 0.44, seed + 3,
                         bump=h * 0.005, pow_right=1.1)
    surf, ctx = p.layer()
    S.poly_path(ctx, pts, h + 10)
    ctx.set_source(C.vgrad(top, h, [(0, (0.52, 0.60, 0.31)), (0.5, (0.42, 0.52, 0.26)), (1, (0.30, 0.40, 0.20))]))
    ctx.fill_preserve()
    ctx.set_source(C.hgrad(cx + w * 0.1, cx + w * 0.3, [(0, (0.06, 0.12, 0.14, 0.0)), (1, (0.06, 0.12, 0.14, 0.32))]))
    ctx.fill_preserve()
    ctx.save()
    ctx.clip()
    S.patchwork(ctx, -w * 0.05, w * 0.74, h * 0.68, h * 0.92, rng, FIELD_GREENS, rows=4, hedge=(0.20, 0.28, 0.15, 0.75))
    ctx.restore()
    p.lay(surf, texture=(9, 0.1, seed + 4))
    # crag below the walls on the seaward side
    surf, ctx = p.layer()
    cl = [(cx + w * 0.02, top + h * 0.015), (cx + w * 0.22, top + h * 0.012), (cx + w * 0.26, top + h * 0.07),
          (cx + w * 0.2, top + h * 0.16), (cx + w * 0.14, top + h * 0.12), (cx + w * 0.08, top + h * 0.09)]
    ctx.move_to(*cl[0])
    for q in cl[1:]:
        ctx.line_to(*q)
    ctx.close_path()
    ctx.set_source(C.hgrad(cx, cx + w * 0.26, [(0, (0.62, 0.58, 0.51)), (0.6, (0.46, 0.44, 0.41)), (1, (0.30, 0.30, 0.31))]))
    ctx.fill_preserve()
    ctx.save()
    ctx.clip()
    ctx.set_line_width(h * 0.0025)
    for i in range(40):
        xx = cx + w * rng.uniform(0.03, 0.26)
        ctx.set_source_rgba(0.15, 0.14, 0.14, rng.uniform(0.2, 0.5))
        ctx.move_to(xx, top)
        ctx.line_to(xx + rng.uniform(-2, 2), top + h * rng.uniform(0.05, 0.16))
        ctx.stroke()
    ctx.restore()
    p.lay(surf, texture=(2.5, 0.15, seed + 15))
    k = w * 0.00195
    gate_x = cx - 50 * k
    # the road winding up to the gatehouse
    surf, ctx = p.layer()
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    for lw, col in ((h * 0.02, (0.30, 0.36, 0.20, 0.35)), (h * 0.012, (0.86, 0.80, 0.64, 1.0))):
        ctx.set_line_width(lw)
        ctx.set_source_rgba(*col)
        ctx.move_to(w * 0.18, h * 1.02)
        ctx.curve_to(w * 0.26, h * 0.9, w * 0.36, h * 0.84, w * 0.24, h * 0.74)
        ctx.curve_to(w * 0.16, h * 0.66, w * 0.2, h * 0.58, gate_x - w * 0.06, top + h * 0.06)
        ctx.curve_to(gate_x - w * 0.02, top + h * 0.03, gate_x, top + h * 0.02, gate_x, top + h * 0.01)
        ctx.stroke()
    p.lay(surf, texture=(3, 0.1, seed + 6))
    S.draw_castle(p, cx, top + h * 0.01, k, S.DAY, texture=(4, 0.1, 11), haze=((0.75, 0.82, 0.88), 0.08))
    # grass lip over the wall foot
    surf, ctx = p.layer()
    lip = S.hill_profile(cx - w * 0.235, cx + w * 0.03, cx - w * 0.2, cx - w * 0.02, top + h * 0.017, h * 0.03,
                         h * 0.02, seed + 7, bump=h * 0.003)
    S.poly_path(ctx, lip, top + h * 0.07)
    ctx.set_source_rgb(0.51, 0.59, 0.31)
    ctx.fill()
    p.lay(surf, texture=(5, 0.1, seed + 8))
    # trees: clumps on the slopes and along the road
    surf, ctx = p.layer()
    spots = [(0.12, 0.63, 0.035), (0.15, 0.62, 0.03), (0.30, 0.58, 0.03), (0.33, 0.60, 0.026),
             (0.72, 0.62, 0.032), (0.75, 0.64, 0.03), (0.06, 0.72, 0.04), (0.36, 0.76, 0.032),
             (0.60, 0.70, 0.035), (0.64, 0.71, 0.03), (0.55, 0.80, 0.04)]
    for fx, fy, fs in spots:
        S.tree(ctx, w * fx, h * fy, h * fs, rng, dark=(0.12, 0.21, 0.12), lit=(0.40, 0.52, 0.25))
    p.lay(surf, texture=(3, 0.08, seed + 9))
    # Quorinhaven by the water
    surf, ctx = p.layer()
    ctx.move_to(w * 0.66, h + 2)
    ctx.curve_to(w * 0.72, h * 0.9, w * 0.8, h * 0.86, w * 0.9, h * 0.8)
    ctx.curve_to(w * 0.95, h * 0.77, w * 0.98, h * 0.72, w * 1.02, h * 0.7)
    ctx.line_to(w * 1.02, h + 2)
    ctx.close_path()
    ctx.set_source(C.vgrad(h * 0.7, h, [(0, (0.40, 0.58, 0.66)), (1, (0.22, 0.42, 0.52))]))
    ctx.fill()
    p.lay(surf)
    p.noise_rows(h * 0.72, h, 0.05, 2.0, seed + 18)
    surf, ctx = p.layer()
    ctx.set_source_rgb(0.56, 0.53, 0.47)
    ctx.move_to(w * 0.74, h * 0.86)
    ctx.line_to(w * 1.02, h * 0.86)
    ctx.line_to(w * 1.02, h * 0.885)
    ctx.line_to(w * 0.74, h * 0.885)
    ctx.close_path()
    ctx.fill()
    _village(ctx, w * 0.755, w * 1.02, h * 0.86, h * 0.03, rng)
    S.boat(ctx, w * 0.82, h * 0.925, h * 0.011, hull=(0.70, 0.20, 0.16), sail=(0.95, 0.93, 0.88))
    S.boat(ctx, w * 0.9, h * 0.935, h * 0.009, hull=(0.16, 0.30, 0.45))
    p.lay(surf, texture=(2, 0.06, seed + 10))
    # foreground meadow and a framing tree on the left
    surf, ctx = p.layer()
    S.ridge_path(ctx, -10, w * 0.62, h * 0.93, h * 0.01, 60, seed + 11, h + 10)
    ctx.line_to(-10, h + 10)
    ctx.set_source(C.vgrad(h * 0.92, h, [(0, (0.46, 0.55, 0.27)), (1, (0.30, 0.40, 0.19))]))
    ctx.fill()
    p.lay(surf, texture=(4, 0.1, seed + 17))
    surf, ctx = p.layer()
    S.tree(ctx, w * 0.0, h * 1.04, h * 0.15, rng, dark=(0.08, 0.14, 0.09), lit=(0.26, 0.38, 0.18))
    p.lay(surf, texture=(3, 0.08, seed + 16))
    return p.finish(warmth=0.02, contrast=1.04, vignette=0.18, grain=0.006, blur=0.0)


def gatehouse(w, h, s, seed=202):
    """The West Gatehouse from its bridge, afternoon."""
    p = S.Painter(w, h, s, seed)
    rng = np.random.RandomState(seed)
    p.sky([(0, (0.32, 0.50, 0.74)), (h * 0.5, (0.62, 0.74, 0.86)), (h * 0.8, (0.86, 0.88, 0.85))])
    p.glow(w * 0.05, h * 0.1, w * 0.5, (1.0, 0.93, 0.78), 0.35)
    p.clouds(0, h * 0.45, seed, cover=0.45, lit=(1, 0.99, 0.95), dark=(0.64, 0.7, 0.82), cell=90, stretch=2.2, soft=0.2)
    base = h * 0.76
    k = h * 0.0122
    cx = w * 0.5 + 50 * k
    # the hill falling away to both sides, then the castle
    surf, ctx = p.layer()
    S.ridge_path(ctx, -10, w + 10, base - h * 0.01, h * 0.01, 40, seed + 1, h + 10)
    ctx.set_source(C.vgrad(base, h, [(0, (0.46, 0.55, 0.28)), (1, (0.28, 0.38, 0.18))]))
    ctx.fill()
    p.lay(surf, texture=(6, 0.12, seed + 2))
    S.draw_castle(p, cx, base, k, S.GOLDEN, parts=("wall", "gate"), texture=(3, 0.12, seed + 3),
                  glow=False, flag=False)
    # the ditch, its banks and the timber bridge
    surf, ctx = p.layer()
    ctx.move_to(-10, base + h * 0.03)
    ctx.curve_to(w * 0.3, base + h * 0.02, w * 0.7, base + h * 0.02, w + 10, base + h * 0.03)
    ctx.line_to(w + 10, h + 10)
    ctx.line_to(-10, h + 10)
    ctx.close_path()
    ctx.set_source(C.vgrad(base, h, [(0, (0.22, 0.30, 0.16)), (0.4, (0.36, 0.46, 0.22)), (1, (0.46, 0.56, 0.28))]))
    ctx.fill()
    p.lay(surf, texture=(5, 0.16, seed + 4))
    surf, ctx = p.layer()
    gx = w * 0.5
    top_w, bot_w = 5.5 * k * 2, w * 0.7
    ctx.move_to(gx - top_w / 2, base + 3)
    ctx.line_to(gx + top_w / 2, base + 3)
    ctx.line_to(gx + bot_w / 2, h + 2)
    ctx.line_to(gx - bot_w / 2, h + 2)
    ctx.close_path()
    ctx.set_source(C.vgrad(base, h, [(0, (0.42, 0.32, 0.22)), (1, (0.62, 0.48, 0.32))]))
    ctx.fill()
    ctx.set_line_width(0.6)
    for i in range(1, 18):
        f = (i / 18.0) ** 1.8
        y = base + 3 + (h - base) * f
        half = top_w / 2 + (bot_w - top_w) / 2 * f
        ctx.set_source_rgba(0.15, 0.10, 0.06, 0.45)
        ctx.move_to(gx - half, y)
        ctx.line_to(gx + half, y)
        ctx.stroke()
    for side in (-1, 1):
        # railings with posts
        for i in range(0, 7):
            f = (i / 6.0) ** 1.6
            x = gx + side * (top_w / 2 + (bot_w - top_w) / 2 * f)
            y = base + 3 + (h - base) * f
            ph = h * (0.04 + 0.2 * f)
            ctx.rectangle(x - (1 + 5 * f) / 2, y - ph, 1 + 5 * f, ph)
            ctx.set_source_rgb(0.30, 0.22, 0.15)
            ctx.fill()
        ctx.set_line_width(1.0)
        ctx.set_source_rgb(0.36, 0.27, 0.18)
        ctx.move_to(gx + side * top_w / 2, base + 3 - h * 0.04)
        ctx.line_to(gx + side * bot_w / 2, h + 2 - h * 0.24)
        ctx.set_line_width(3.0)
        ctx.stroke()
    p.lay(surf, texture=(2, 0.15, seed + 5))
    # bushes either side
    surf, ctx = p.layer()
    for x in (0.05, 0.13, 0.87, 0.95):
        S.tree(ctx, w * x, h * 1.0, h * 0.09, rng, dark=(0.12, 0.22, 0.12), lit=(0.42, 0.55, 0.26))
    p.lay(surf, texture=(3, 0.1, seed + 6))
    return p.finish(warmth=0.04, contrast=1.05, vignette=0.22, grain=0.006, blur=0.0)


def keep(w, h, s, seed=303):
    """The Great Keep above the lawn of the Inner Ward."""
    p = S.Painter(w, h, s, seed)
    rng = np.random.RandomState(seed)
    p.sky([(0, (0.25, 0.42, 0.68)), (h * 0.6, (0.60, 0.72, 0.86)), (h * 0.8, (0.82, 0.86, 0.86))])
    p.clouds(0, h * 0.55, seed, cover=0.4, lit=(1, 0.99, 0.96), dark=(0.62, 0.68, 0.8), cell=80, stretch=2.6, soft=0.2)
    base = h * 0.8
    k = h * 0.0054
    cx = w * 0.5 - 5 * k
    # inner curtain far side, low behind the buildings
    surf, ctx = p.layer()
    ctx.rectangle(-10, base - 20 * k, w + 20, 20 * k + 10)
    ctx.set_source(C.vgrad(base - 20 * k, base, [(0, (0.66, 0.61, 0.52)), (1, (0.50, 0.47, 0.41))]))
    ctx.fill()
    x = -10
    while x < w + 10:
        ctx.rectangle(x, base - 23 * k, 3 * k, 3.2 * k)
        x += 5.4 * k
    ctx.fill()
    p.lay(surf, texture=(3, 0.12, seed + 1), haze=((0.75, 0.8, 0.86), 0.12))
    S.draw_castle(p, cx, base, k, S.DAY, parts=("keep", "hall", "chapel"), texture=(3, 0.1, seed + 2), glow=False)
    # the lawn, a gravel path and the well-house roof
    surf, ctx = p.layer()
    ctx.rectangle(-10, base - 1, w + 20, h)
    ctx.set_source(C.vgrad(base, h, [(0, (0.44, 0.54, 0.27)), (1, (0.36, 0.48, 0.22))]))
    ctx.fill()
    ctx.move_to(cx - 4 * k, base)
    ctx.line_to(cx + 12 * k, base)
    ctx.line_to(w * 0.72, h + 2)
    ctx.line_to(w * 0.28, h + 2)
    ctx.close_path()
    ctx.set_source(C.vgrad(base, h, [(0, (0.74, 0.69, 0.58)), (1, (0.84, 0.78, 0.64))]))
    ctx.fill()
    # mowing stripes
    for i in range(7):
        y0 = base + (h - base) * (i / 7.0) ** 1.3
        y1 = base + (h - base) * ((i + 0.5) / 7.0) ** 1.3
        ctx.rectangle(-10, y0, w * 0.3, y1 - y0)
        ctx.rectangle(w * 0.72, y0, w * 0.3, y1 - y0)
    ctx.set_source_rgba(1, 1, 0.9, 0.06)
    ctx.fill()
    # the keep's shadow on the lawn, and a border of flowers along the foot of the buildings
    ctx.move_to(cx + 28 * k, base)
    ctx.line_to(cx + 41 * k, base)
    ctx.line_to(cx + 95 * k, base + h * 0.09)
    ctx.line_to(cx + 40 * k, base + h * 0.09)
    ctx.close_path()
    ctx.set_source_rgba(0.05, 0.1, 0.05, 0.22)
    ctx.fill()
    for x0, x1 in ((-10, cx - 6 * k), (cx + 14 * k, w + 10)):
        ctx.rectangle(x0, base - 1, x1 - x0, h * 0.028)
        ctx.set_source_rgb(0.20, 0.32, 0.16)
        ctx.fill()
        for _ in range(int((x1 - x0) * 0.9)):
            fx = rng.uniform(x0, x1)
            fy = base + rng.uniform(0, h * 0.024)
            ctx.set_source_rgb(*[(0.86, 0.32, 0.40), (0.96, 0.82, 0.36), (0.66, 0.46, 0.80), (0.97, 0.95, 0.9)][rng.randint(4)])
            ctx.arc(fx, fy, h * 0.0045, 0, 2 * math.pi)
            ctx.fill()
    p.lay(surf, texture=(3, 0.1, seed + 3))
    surf, ctx = p.layer()
    # a bench on the lawn
    bx, by = w * 0.24, h * 0.9
    ctx.set_source_rgb(0.36, 0.25, 0.16)
    ctx.rectangle(bx, by - h * 0.03, w * 0.09, h * 0.008)
    ctx.rectangle(bx, by - h * 0.05, w * 0.09, h * 0.012)
    ctx.rectangle(bx + w * 0.005, by - h * 0.03, w * 0.005, h * 0.03)
    ctx.rectangle(bx + w * 0.08, by - h * 0.03, w * 0.005, h * 0.03)
    ctx.fill()
    wx, wy = w * 0.82, h * 0.93
    ctx.rectangle(wx - h * 0.06, wy - h * 0.06, h * 0.12, h * 0.08)
    ctx.set_source(C.hgrad(wx - h * 0.06, wx + h * 0.06, [(0, (0.72, 0.66, 0.56)), (1, (0.45, 0.42, 0.38))]))
    ctx.fill()
    ctx.move_to(wx - h * 0.08, wy - h * 0.06)
    ctx.line_to(wx, wy - h * 0.13)
    ctx.line_to(wx + h * 0.08, wy - h * 0.06)
    ctx.close_path()
    ctx.set_source(C.vgrad(wy - h * 0.13, wy - h * 0.06, [(0, (0.44, 0.46, 0.52)), (1, (0.24, 0.26, 0.31))]))
    ctx.fill()
    ctx.arc(wx, wy - h * 0.02, h * 0.022, math.pi, 2 * math.pi)
    ctx.line_to(wx + h * 0.022, wy + h * 0.02)
    ctx.line_to(wx - h * 0.022, wy + h * 0.02)
    ctx.close_path()
    ctx.set_source_rgb(0.12, 0.1, 0.09)
    ctx.fill()
    S.tree(ctx, w * 0.08, h * 0.98, h * 0.12, rng, dark=(0.1, 0.19, 0.11), lit=(0.38, 0.52, 0.25))
    p.lay(surf, texture=(3, 0.1, seed + 4))
    return p.finish(warmth=0.02, contrast=1.05, vignette=0.22, grain=0.006, blur=0.0)


def garden(w, h, s, seed=404):
    """The Walled Garden in June, the castle above its north wall."""
    p = S.Painter(w, h, s, seed)
    rng = np.random.RandomState(seed)
    p.sky([(0, (0.30, 0.50, 0.75)), (h * 0.4, (0.66, 0.78, 0.90)), (h * 0.55, (0.88, 0.90, 0.88))])
    p.clouds(0, h * 0.4, seed, cover=0.35, lit=(1, 1, 0.97), dark=(0.7, 0.75, 0.85), cell=70, stretch=3, soft=0.2)
    wall_top = h * 0.5
    # the castle on its crag beyond the wall
    surf, ctx = p.layer()
    S.ridge_path(ctx, -10, w + 10, h * 0.42, h * 0.02, 50, seed + 1, h)
    ctx.set_source(C.vgrad(h * 0.4, h * 0.55, [(0, (0.50, 0.58, 0.32)), (1, (0.40, 0.50, 0.26))]))
    ctx.fill()
    p.lay(surf, texture=(6, 0.1, seed + 2), haze=((0.75, 0.82, 0.88), 0.15))
    S.draw_castle(p, w * 0.56, h * 0.43, h * 0.0026, S.DAY, texture=(4, 0.08, seed + 3),
                  haze=((0.75, 0.82, 0.88), 0.18), glow=False)
    # the garden wall with its arched gateway and climbing roses
    surf, ctx = p.layer()
    ctx.rectangle(-10, wall_top, w + 20, h * 0.12)
    ctx.set_source(C.vgrad(wall_top, wall_top + h * 0.12, [(0, (0.76, 0.62, 0.48)), (1, (0.58, 0.46, 0.36))]))
    ctx.fill()
    ctx.set_line_width(0.4)
    ctx.set_source_rgba(0.3, 0.2, 0.15, 0.35)
    y = wall_top + 2.2
    row = 0
    while y < wall_top + h * 0.12:
        ctx.move_to(-10, y)
        ctx.line_to(w + 10, y)
        xx = -10 + (row % 2) * 3.0
        while xx < w + 10:
            ctx.move_to(xx, y - 2.2)
            ctx.line_to(xx, y)
            xx += 6.0
        y += 2.2
        row += 1
    ctx.stroke()
    ctx.rectangle(-10, wall_top - 2.5, w + 20, 2.5)
    ctx.set_source_rgb(0.62, 0.58, 0.52)
    ctx.fill()
    gx = w * 0.5
    ctx.move_to(gx - h * 0.035, wall_top + h * 0.12)
    ctx.line_to(gx - h * 0.035, wall_top + h * 0.05)
    ctx.arc(gx, wall_top + h * 0.05, h * 0.035, math.pi, 2 * math.pi)
    ctx.line_to(gx + h * 0.035, wall_top + h * 0.12)
    ctx.close_path()
    ctx.set_source_rgb(0.26, 0.30, 0.20)
    ctx.fill()
    for i in range(60):
        rx = rng.uniform(0, w)
        if abs(rx - gx) < h * 0.06:
            continue
        ry = wall_top + rng.uniform(0.0, 0.09) * h
        ctx.set_source_rgb(0.20, 0.34, 0.18)
        ctx.arc(rx, ry, rng.uniform(1.5, 3.5) * h / 320, 0, 2 * math.pi)
        ctx.fill()
        if rng.rand() < 0.6:
            ctx.set_source_rgb(*[(0.88, 0.38, 0.45), (0.95, 0.80, 0.82), (0.80, 0.20, 0.28)][rng.randint(3)])
            ctx.arc(rx + 1, ry - 0.5, 1.1 * h / 320, 0, 2 * math.pi)
            ctx.fill()
    p.lay(surf, texture=(2.5, 0.12, seed + 4))
    # the parterre: lawn, gravel walks in perspective, box-edged beds full of flowers, the fountain
    g0 = wall_top + h * 0.12
    surf, ctx = p.layer()
    ctx.rectangle(-10, g0, w + 20, h)
    ctx.set_source(C.vgrad(g0, h, [(0, (0.42, 0.53, 0.26)), (1, (0.36, 0.48, 0.22))]))
    ctx.fill()
    vp = (gx, g0 - h * 0.25)

    def proj(u, v):
        # u across (-1..1), v depth 0 (near) .. 1 (wall); perspective towards vp
        d = 1.0 / (1.0 + v * 3.0)
        y = g0 + (h - g0) * (1.0 - v) ** 1.0 * d * 1.35 - (h - g0) * 0.0
        x = gx + u * w * 0.55 * d * 1.6
        return x, min(y, h + 40)

    def quad(u0, u1, v0, v1):
        pts = [proj(u0, v0), proj(u1, v0), proj(u1, v1), proj(u0, v1)]
        ctx.move_to(*pts[0])
        for q in pts[1:]:
            ctx.line_to(*q)
        ctx.close_path()

    quad(-1.6, 1.6, 0.0, 1.0)
    ctx.set_source(C.vgrad(g0, h, [(0, (0.78, 0.72, 0.60)), (1, (0.86, 0.80, 0.66))]))
    ctx.fill()
    flowers = [(0.85, 0.30, 0.42), (0.95, 0.78, 0.30), (0.60, 0.40, 0.75), (0.96, 0.94, 0.9), (0.90, 0.50, 0.25)]
    for (u0, u1) in ((-1.5, -0.55), (-0.4, -0.08), (0.08, 0.4), (0.55, 1.5)):
        for (v0, v1) in ((0.05, 0.42), (0.55, 0.95)):
            quad(u0, u1, v0, v1)
            ctx.set_source_rgb(0.16, 0.32, 0.16)
            ctx.fill()
            du, dv = (u1 - u0) * 0.1, (v1 - v0) * 0.12
            quad(u0 + du, u1 - du, v0 + dv, v1 - dv)
            ctx.set_source_rgb(0.30, 0.44, 0.22)
            ctx.fill()
            for _ in range(int(120 * (u1 - u0))):
                uu = rng.uniform(u0 + du, u1 - du)
                vv = rng.uniform(v0 + dv, v1 - dv)
                x, y = proj(uu, vv)
                r = 1.6 / (1 + vv * 3) * h / 320 * 1.6
                ctx.set_source_rgb(*flowers[rng.randint(len(flowers))])
                ctx.arc(x, y, r, 0, 2 * math.pi)
                ctx.fill()
    p.lay(surf, texture=(2, 0.1, seed + 5))
    # fountain in the middle walk
    surf, ctx = p.layer()
    fx, fy = proj(0.0, 0.48)
    rw = h * 0.09
    ctx.save()
    ctx.translate(fx, fy)
    ctx.scale(1, 0.32)
    ctx.arc(0, 0, rw, 0, 2 * math.pi)
    ctx.restore()
    ctx.set_source_rgb(0.66, 0.63, 0.58)
    ctx.fill()
    ctx.save()
    ctx.translate(fx, fy - 1)
    ctx.scale(1, 0.28)
    ctx.arc(0, 0, rw * 0.85, 0, 2 * math.pi)
    ctx.restore()
    ctx.set_source_rgb(0.45, 0.62, 0.70)
    ctx.fill()
    ctx.rectangle(fx - rw * 0.07, fy - rw * 0.7, rw * 0.14, rw * 0.7)
    ctx.set_source(C.hgrad(fx - rw * 0.07, fx + rw * 0.07, [(0, (0.8, 0.78, 0.72)), (1, (0.5, 0.48, 0.45))]))
    ctx.fill()
    ctx.save()
    ctx.translate(fx, fy - rw * 0.7)
    ctx.scale(1, 0.3)
    ctx.arc(0, 0, rw * 0.3, 0, 2 * math.pi)
    ctx.restore()
    ctx.set_source_rgb(0.72, 0.70, 0.65)
    ctx.fill()
    ctx.set_line_width(0.8)
    for a in (-1, -0.5, 0.5, 1):
        ctx.set_source_rgba(0.85, 0.93, 1.0, 0.7)
        ctx.move_to(fx, fy - rw * 0.95)
        ctx.curve_to(fx + a * rw * 0.2, fy - rw * 1.2, fx + a * rw * 0.5, fy - rw * 0.8, fx + a * rw * 0.62, fy - rw * 0.1)
        ctx.stroke()
    p.lay(surf)
    # clipped yews along the side walks
    surf, ctx = p.layer()
    for side in (-1, 1):
        for v in (0.9, 0.6, 0.3, 0.02):
            x, y = proj(side * 0.48, v)
            sz = h * 0.07 / (1 + v * 3) * 1.5
            ctx.move_to(x, y - sz * 2.4)
            ctx.curve_to(x + sz * 0.9, y - sz * 1.6, x + sz * 0.7, y, x, y)
            ctx.curve_to(x - sz * 0.7, y, x - sz * 0.9, y - sz * 1.6, x, y - sz * 2.4)
            ctx.set_source(C.hgrad(x - sz, x + sz, [(0, (0.26, 0.42, 0.22)), (1, (0.08, 0.18, 0.1))]))
            ctx.fill()
    p.lay(surf, texture=(2, 0.15, seed + 6))
    return p.finish(warmth=0.03, contrast=1.05, vignette=0.22, grain=0.006, blur=0.0, sat=1.05)


def chapel(w, h, s, seed=505):
    """St Ethernan's Chapel in the evening sun, yews and old stones in the grass."""
    p = S.Painter(w, h, s, seed)
    rng = np.random.RandomState(seed)
    p.sky([(0, (0.36, 0.46, 0.68)), (h * 0.45, (0.86, 0.72, 0.62)), (h * 0.7, (0.98, 0.84, 0.62))])
    p.glow(w * 0.02, h * 0.62, w * 0.5, (1.0, 0.82, 0.5), 0.55)
    p.clouds(0, h * 0.5, seed, cover=0.4, lit=(1.0, 0.86, 0.72), dark=(0.62, 0.52, 0.6), cell=80, stretch=3, soft=0.2)
    base = h * 0.8
    lit, mid, dark = (0.95, 0.76, 0.54), (0.74, 0.58, 0.44), (0.40, 0.33, 0.34)
    fx0, fx1 = w * 0.30, w * 0.62         # west front
    eave = base - h * 0.34
    peak = eave - h * 0.2
    depth = w * 0.2                        # side wall receding to the right
    rise = h * 0.05
    surf, ctx = p.layer()
    # far hedge and hill
    S.ridge_path(ctx, -10, w + 10, h * 0.66, h * 0.015, 40, seed + 1, h)
    ctx.set_source_rgb(0.42, 0.44, 0.28)
    ctx.fill()
    p.lay(surf, texture=(5, 0.1, seed + 2), haze=((0.95, 0.8, 0.65), 0.2))
    surf, ctx = p.layer()
    # side wall (shadow) and roof
    ctx.move_to(fx1, base)
    ctx.line_to(fx1, eave)
    ctx.line_to(fx1 + depth, eave + rise)
    ctx.line_to(fx1 + depth, base - rise * 0.2)
    ctx.close_path()
    ctx.set_source(C.hgrad(fx1, fx1 + depth, [(0, C.shade(dark, 1.2)), (1, dark)]))
    ctx.fill()
    ctx.move_to(fx1, eave)
    ctx.line_to((fx0 + fx1) / 2, peak)
    ctx.line_to((fx0 + fx1) / 2 + depth, peak + rise * 1.2)
    ctx.line_to(fx1 + depth, eave + rise)
    ctx.close_path()
    ctx.set_source(C.vgrad(peak, eave, [(0, (0.52, 0.44, 0.48)), (1, (0.30, 0.27, 0.32))]))
    ctx.fill()
    ctx.set_line_width(0.35)
    ctx.set_source_rgba(0, 0, 0, 0.2)
    for i in range(1, 9):
        f = i / 9.0
        ax, ay = fx1 + ((fx0 + fx1) / 2 - fx1) * f, eave + (peak - eave) * f
        ctx.move_to(ax, ay)
        ctx.line_to(ax + depth, ay + rise * (1 + 0.2 * f))
        ctx.stroke()
    for i in range(3):
        lx = fx1 + depth * (0.2 + 0.3 * i)
        ly = eave + rise * (0.2 + 0.3 * i) + h * 0.06
        ctx.move_to(lx - 3, ly + h * 0.13)
        ctx.line_to(lx - 3, ly + 3)
        ctx.line_to(lx, ly - 2)
        ctx.line_to(lx + 3, ly + 3)
        ctx.line_to(lx + 3, ly + h * 0.13)
        ctx.close_path()
        ctx.set_source_rgb(0.98, 0.74, 0.40)
        ctx.fill()
    # west front, lit by the low sun
    ctx.move_to(fx0, base)
    ctx.line_to(fx0, eave)
    ctx.line_to((fx0 + fx1) / 2, peak)
    ctx.line_to(fx1, eave)
    ctx.line_to(fx1, base)
    ctx.close_path()
    ctx.set_source(C.hgrad(fx0, fx1, [(0, lit), (1, mid)]))
    ctx.fill()
    p.lay(surf, texture=(3, 0.12, seed + 3))
    surf, ctx = p.layer()
    cxm = (fx0 + fx1) / 2
    # masonry courses on the front
    ctx.save()
    ctx.move_to(fx0, base)
    ctx.line_to(fx0, eave)
    ctx.line_to(cxm, peak)
    ctx.line_to(fx1, eave)
    ctx.line_to(fx1, base)
    ctx.close_path()
    ctx.clip()
    ctx.set_line_width(0.3)
    y = base
    row = 0
    while y > peak:
        ctx.set_source_rgba(0.3, 0.2, 0.15, 0.18)
        ctx.move_to(fx0, y)
        ctx.line_to(fx1, y)
        x = fx0 + (row % 2) * 4
        while x < fx1:
            ctx.move_to(x, y)
            ctx.line_to(x, y - 4.5 * h / 320)
            x += 8 * h / 320 + rng.rand() * 3
        ctx.stroke()
        y -= 4.5 * h / 320
        row += 1
    ctx.restore()
    # buttresses
    for bx in (fx0, fx1):
        ctx.move_to(bx - w * 0.02, base)
        ctx.line_to(bx - w * 0.02, eave + h * 0.08)
        ctx.line_to(bx, eave + h * 0.02)
        ctx.line_to(bx + w * 0.02, eave + h * 0.08)
        ctx.line_to(bx + w * 0.02, base)
        ctx.close_path()
        ctx.set_source(C.hgrad(bx - w * 0.02, bx + w * 0.02, [(0, C.shade(lit, 1.03)), (1, dark)]))
        ctx.fill()
    # door: a pointed arch with a timber door and a warm light inside
    dw, dh = w * 0.07, h * 0.16
    ctx.move_to(cxm - dw / 2, base)
    ctx.line_to(cxm - dw / 2, base - dh * 0.62)
    ctx.curve_to(cxm - dw / 2, base - dh * 0.9, cxm - dw * 0.15, base - dh, cxm, base - dh)
    ctx.curve_to(cxm + dw * 0.15, base - dh, cxm + dw / 2, base - dh * 0.9, cxm + dw / 2, base - dh * 0.62)
    ctx.line_to(cxm + dw / 2, base)
    ctx.close_path()
    ctx.set_source(C.vgrad(base - dh, base, [(0, (0.38, 0.24, 0.14)), (1, (0.26, 0.16, 0.10))]))
    ctx.fill()
    ctx.set_source_rgba(0.1, 0.06, 0.03, 0.6)
    ctx.set_line_width(0.6)
    for i in range(1, 4):
        ctx.move_to(cxm - dw / 2 + dw * i / 4, base)
        ctx.line_to(cxm - dw / 2 + dw * i / 4, base - dh * 0.85)
    ctx.stroke()
    ctx.set_source_rgb(0.12, 0.1, 0.08)
    ctx.arc(cxm + dw * 0.28, base - dh * 0.4, 0.9, 0, 2 * math.pi)
    ctx.fill()
    # rose window
    ry, rr = eave - h * 0.01, h * 0.055
    ctx.arc(cxm, ry, rr * 1.18, 0, 2 * math.pi)
    ctx.set_source_rgb(*C.shade(mid, 0.9))
    ctx.fill()
    g = cairo.RadialGradient(cxm, ry, 0, cxm, ry, rr)
    g.add_color_stop_rgb(0, 1.0, 0.9, 0.55)
    g.add_color_stop_rgb(0.6, 0.95, 0.5, 0.25)
    g.add_color_stop_rgb(1, 0.55, 0.18, 0.2)
    ctx.arc(cxm, ry, rr, 0, 2 * math.pi)
    ctx.set_source(g)
    ctx.fill()
    ctx.set_source_rgb(*C.shade(mid, 0.75))
    ctx.set_line_width(rr * 0.09)
    for i in range(8):
        a = i * math.pi / 4
        ctx.move_to(cxm + math.cos(a) * rr * 0.25, ry + math.sin(a) * rr * 0.25)
        ctx.line_to(cxm + math.cos(a) * rr, ry + math.sin(a) * rr)
    ctx.stroke()
    ctx.arc(cxm, ry, rr * 0.25, 0, 2 * math.pi)
    ctx.stroke()
    # bell-cote on the gable with its bell
    bw, bh = w * 0.05, h * 0.1
    ctx.move_to(cxm - bw / 2, peak + h * 0.02)
    ctx.line_to(cxm - bw / 2, peak - bh * 0.7)
    ctx.line_to(cxm, peak - bh)
    ctx.line_to(cxm + bw / 2, peak - bh * 0.7)
    ctx.line_to(cxm + bw / 2, peak + h * 0.02)
    ctx.close_path()
    ctx.set_source(C.hgrad(cxm - bw / 2, cxm + bw / 2, [(0, lit), (1, mid)]))
    ctx.fill()
    ctx.move_to(cxm - bw * 0.25, peak)
    ctx.line_to(cxm - bw * 0.25, peak - bh * 0.45)
    ctx.arc(cxm, peak - bh * 0.45, bw * 0.25, math.pi, 2 * math.pi)
    ctx.line_to(cxm + bw * 0.25, peak)
    ctx.close_path()
    ctx.set_source_rgb(0.2, 0.16, 0.16)
    ctx.fill()
    ctx.move_to(cxm - bw * 0.15, peak - bh * 0.12)
    ctx.curve_to(cxm - bw * 0.12, peak - bh * 0.45, cxm + bw * 0.12, peak - bh * 0.45, cxm + bw * 0.15, peak - bh * 0.12)
    ctx.close_path()
    ctx.set_source(C.hgrad(cxm - bw * 0.15, cxm + bw * 0.15, [(0, C.GOLD_LIGHT), (1, C.GOLD_DARK)]))
    ctx.fill()
    ctx.set_source_rgb(*dark)
    ctx.rectangle(cxm - 0.5, peak - bh - h * 0.045, 1.0, h * 0.045)
    ctx.rectangle(cxm - h * 0.014, peak - bh - h * 0.032, h * 0.028, 1.0)
    ctx.fill()
    p.lay(surf, texture=(2.5, 0.1, seed + 4))
    # glow of the rose window
    p.glow(cxm, ry, rr * 1.6, (1.0, 0.7, 0.35), 0.25)
    # grass, path, gravestones, yews
    surf, ctx = p.layer()
    ctx.rectangle(-10, base - 1, w + 20, h)
    ctx.set_source(C.vgrad(base, h, [(0, (0.50, 0.52, 0.28)), (1, (0.32, 0.38, 0.18))]))
    ctx.fill()
    ctx.move_to(cxm - dw * 0.6, base)
    ctx.line_to(cxm + dw * 0.6, base)
    ctx.line_to(cxm + w * 0.16, h + 2)
    ctx.line_to(cxm - w * 0.16, h + 2)
    ctx.close_path()
    ctx.set_source(C.vgrad(base, h, [(0, (0.80, 0.70, 0.56)), (1, (0.70, 0.60, 0.46))]))
    ctx.fill()
    for gx, gy, gs in ((0.12, 0.9, 1.0), (0.2, 0.86, 0.8), (0.74, 0.88, 0.9), (0.84, 0.93, 1.15), (0.66, 0.85, 0.7),
                       (0.06, 0.97, 1.3)):
        X, Y, sz = w * gx, h * gy, h * 0.05 * gs
        ctx.move_to(X - sz * 0.4, Y)
        ctx.line_to(X - sz * 0.4, Y - sz * 0.8)
        ctx.arc(X, Y - sz * 0.8, sz * 0.4, math.pi, 2 * math.pi)
        ctx.line_to(X + sz * 0.4, Y)
        ctx.close_path()
        ctx.set_source(C.hgrad(X - sz * 0.4, X + sz * 0.4, [(0, (0.78, 0.72, 0.62)), (1, (0.42, 0.40, 0.40))]))
        ctx.fill()
    p.lay(surf, texture=(3, 0.14, seed + 5))
    surf, ctx = p.layer()
    for x, y, sz in ((0.15, 0.82, 0.11), (0.86, 0.82, 0.12), (0.96, 0.9, 0.09)):
        S.tree(ctx, w * x, h * y, h * sz, rng, dark=(0.10, 0.17, 0.10), lit=(0.42, 0.46, 0.22), kind="conifer")
    p.lay(surf, texture=(2, 0.12, seed + 6))
    return p.finish(warmth=0.05, contrast=1.05, vignette=0.25, grain=0.006, blur=0.0)


def harbour(w, h, s, seed=606, night=False, hz_f=0.64, top_f=0.45, cx_f=0.36, k_f=0.0019, moon=(0.78, 0.13)):
    """Quorinhaven harbour at dusk (or by night): the castle dark on its hill, lamps on the pier."""
    p = S.Painter(w, h, s, seed)
    rng = np.random.RandomState(seed)
    hz = h * hz_f
    if night:
        p.sky([(0, (0.04, 0.06, 0.13)), (hz * 0.7, (0.10, 0.14, 0.27)), (hz, (0.22, 0.26, 0.40))])
        p.stars(int(w * h / 260), hz * 0.95, seed + 1, size=0.45)
        mx, my = w * moon[0], h * moon[1]
        p.glow(mx, my, w * 0.35, (0.7, 0.75, 0.95), 0.3)
        surf, ctx = p.layer()
        ctx.arc(mx, my, w * 0.035, 0, 2 * math.pi)
        g = cairo.RadialGradient(mx - w * 0.01, my - w * 0.01, 0, mx, my, w * 0.035)
        g.add_color_stop_rgb(0, 1, 0.99, 0.94)
        g.add_color_stop_rgb(1, 0.86, 0.86, 0.8)
        ctx.set_source(g)
        ctx.fill()
        p.lay(surf)
        p.clouds(hz * 0.2, hz * 0.95, seed, cover=0.3, lit=(0.42, 0.45, 0.6), dark=(0.12, 0.14, 0.24), cell=70,
                 stretch=3.5, alpha=0.7, soft=0.2)
        look = S.NIGHT
        sea_top, sea_bot = (0.14, 0.18, 0.30), (0.03, 0.05, 0.10)
        sunx = mx
    else:
        p.sky([(0, (0.13, 0.15, 0.32)), (hz * 0.45, (0.42, 0.30, 0.48)), (hz * 0.8, (0.88, 0.50, 0.42)),
               (hz, (1.0, 0.72, 0.40))])
        sunx = w * 0.72
        p.glow(sunx, hz, w * 0.4, (1.0, 0.62, 0.3), 0.6, squash=0.5)
        p.clouds(hz * 0.1, hz * 0.85, seed, cover=0.38, lit=(1.0, 0.62, 0.52), dark=(0.30, 0.22, 0.36), cell=80,
                 stretch=3.8, alpha=0.85, soft=0.2)
        look = S.DUSK
        sea_top, sea_bot = (0.70, 0.45, 0.42), (0.10, 0.10, 0.20)
    # sea with a shimmering path of light
    surf, ctx = p.layer()
    ctx.rectangle(0, hz, w, h - hz)
    ctx.set_source(C.vgrad(hz, h, [(0, sea_top), (1, sea_bot)]))
    ctx.fill()
    p.lay(surf)
    surf, ctx = p.layer()
    for i in range(int(h * 0.9)):
        y = hz + (h - hz) * (i / (h * 0.9)) ** 1.5
        spread = w * (0.02 + 0.14 * (y - hz) / (h - hz))
        x = sunx + rng.uniform(-1, 1) * spread
        ln = rng.uniform(2, 10) * (0.5 + (y - hz) / (h - hz))
        a = rng.uniform(0.2, 0.7) * (1 - (y - hz) / (h - hz) * 0.6)
        ctx.set_source_rgba(*((0.85, 0.88, 1.0) if night else (1.0, 0.78, 0.48)), a)
        ctx.rectangle(x - ln / 2, y, ln, max(0.5, 0.6 * h / 320))
        ctx.fill()
    p.lay(surf)
    # the castle hill, dark against the sky
    cx, top = w * cx_f, h * top_f
    pts = S.hill_profile(-w * 0.1, w * 0.78, cx - w * 0.16, cx + w * 0.17, top, hz - top + h * 0.1, hz - top + h * 0.02,
                         seed + 3, bump=h * 0.006, pow_right=0.9)
    shore = hz + h * 0.035
    surf, ctx = p.layer()
    ctx.rectangle(-10, -10, w + 20, shore + h * 0.012 + 10)
    ctx.clip()
    S.poly_path(ctx, pts, h + 10)
    hill_c = (0.07, 0.08, 0.12) if night else (0.14, 0.11, 0.17)
    ctx.set_source(C.vgrad(top, hz, [(0, C.shade(hill_c, 1.3)), (1, hill_c)]))
    ctx.fill()
    p.lay(surf, texture=(8, 0.08, seed + 4))
    k = w * k_f
    S.draw_castle(p, cx, top + h * 0.008, k, look, texture=(4, 0.06, 11))
    # the village along the shore and the harbour wall with its lamps
    surf, ctx = p.layer()
    lights = _village(ctx, -w * 0.02, w * 0.55, shore, h * 0.032, rng, dusk=True)
    ctx.rectangle(-10, shore, w * 0.5, h * 0.012)
    ctx.set_source_rgb(*C.shade(hill_c, 1.4))
    ctx.fill()
    p.lay(surf, texture=(3, 0.05, seed + 5))
    p.reflect(shore + h * 0.012, h * 0.3, strength=0.4, seed=seed)
    surf, ctx = p.layer()
    # pier: from the shore curving out to the right, with a small light at its end
    ctx.move_to(w * 0.45, shore + h * 0.02)
    ctx.curve_to(w * 0.6, shore + h * 0.08, w * 0.8, shore + h * 0.09, w * 0.92, shore + h * 0.05)
    ctx.line_to(w * 0.93, shore + h * 0.075)
    ctx.curve_to(w * 0.8, shore + h * 0.12, w * 0.6, shore + h * 0.11, w * 0.43, shore + h * 0.045)
    ctx.close_path()
    ctx.set_source_rgb(*C.shade(hill_c, 1.3))
    ctx.fill()
    lamp_pts = []
    for i in range(5):
        f = i / 4.0
        lx = w * (0.5 + 0.4 * f)
        ly = shore + h * (0.035 + 0.05 * math.sin(f * math.pi * 0.9))
        ctx.rectangle(lx - 0.4, ly - h * 0.035, 0.8, h * 0.035)
        ctx.set_source_rgb(0.05, 0.05, 0.07)
        ctx.fill()
        lamp_pts.append((lx, ly - h * 0.037))
    ctx.rectangle(w * 0.915, shore + h * 0.0, w * 0.016, h * 0.055)
    ctx.set_source_rgb(0.85, 0.82, 0.78)
    ctx.fill()
    for bx, by, bs in ((0.58, 0.86, 0.022), (0.7, 0.9, 0.018), (0.32, 0.84, 0.02), (0.82, 0.96, 0.025)):
        S.boat(ctx, w * bx, h * by * (hz_f / 0.62) ** 0.2, h * bs, hull=(0.06, 0.06, 0.09), sail=None, dark=True)
    p.lay(surf, texture=(3, 0.05, seed + 5))
    for lx, ly in lights:
        p.glow(lx, ly, h * 0.012, (1.0, 0.75, 0.4), 0.6)
    for lx, ly in lamp_pts:
        p.glow(lx, ly, h * 0.018, (1.0, 0.8, 0.45), 0.9)
        surf, ctx = p.layer()
        for j in range(6):
            ctx.set_source_rgba(1.0, 0.78, 0.42, 0.5 - j * 0.07)
            ctx.rectangle(lx - 1.2 + rng.uniform(-0.8, 0.8), ly + h * 0.06 + j * h * 0.012, 2.4, 0.7 * h / 320)
            ctx.fill()
        p.lay(surf)
    p.glow(w * 0.923, shore - h * 0.003, h * 0.02, (1.0, 0.35, 0.3), 0.9)
    return p.finish(warmth=0.0, contrast=1.05, vignette=0.3, grain=0.008, blur=0.0)


def night_portrait(w, h, s, seed=707):
    """The intro picture: the castle by night under a high sky left free for the emblem and title."""
    return harbour(w, h, s, seed=seed, night=True, hz_f=0.925, top_f=0.885, cx_f=0.5, k_f=0.0017,
                   moon=(0.84, 0.08))


def views():
    return {"hill": hill, "gatehouse": gatehouse, "keep": keep, "garden": garden, "chapel": chapel,
            "harbour": harbour}
