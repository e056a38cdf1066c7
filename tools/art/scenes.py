"""A small landscape painter and the castle model that every picture of the site is painted from.

A Painter holds a float RGB canvas in pixels and offers sky, light, cloud, noise and vector layers
(drawn with cairo in points, textured and hazed before they are laid on). The castle is drawn as an
elevation from the south-west in its own units, so the same model serves the far views and, zoomed
in, the close ones.
"""

import math

import cairo
import numpy as np
from PIL import Image, ImageFilter

from art import common as C


def smoothstep(e0, e1, x):
    t = np.clip((x - e0) / (e1 - e0), 0.0, 1.0)
    return t * t * (3 - 2 * t)


class Painter:
    def __init__(self, w, h, s, seed):
        self.w, self.h, self.s = w, h, s
        self.pw, self.ph = int(round(w * s)), int(round(h * s))
        self.img = np.zeros((self.ph, self.pw, 3), np.float32)
        self.seed = seed
        self.ys = (np.arange(self.ph, dtype=np.float32)[:, None] + 0.5) / s   # y of each row, points
        self.xs = (np.arange(self.pw, dtype=np.float32)[None, :] + 0.5) / s

    # -- fields
    def sky(self, stops):
        """stops: (y in points, colour) from top to bottom."""
        ys = np.array([p for p, _ in stops], np.float32)
        cols = np.array([c for _, c in stops], np.float32)
        y = self.ys[:, 0]
        for k in range(3):
            self.img[:, :, k] = np.interp(y, ys, cols[:, k])[:, None]

    def glow(self, cx, cy, r, color, strength, squash=1.0):
        d2 = ((self.xs - cx) / r) ** 2 + ((self.ys - cy) / (r * squash)) ** 2
        g = np.exp(-d2)[:, :, None] * strength
        c = np.array(color, np.float32)[None, None, :]
        self.img = 1.0 - (1.0 - self.img) * (1.0 - np.clip(c * g, 0, 1))

    def tint_rows(self, y0, y1, color, amount):
        """Blends the band y0..y1 (points) toward colour, strongest at y1."""
        t = smoothstep(y0, y1, self.ys)[:, :, None] * amount
        self.img = self.img * (1 - t) + np.array(color, np.float32) * t

    def stars(self, count, ymax, seed, size=0.6):
        rng = np.random.RandomState(seed)
        surf, ctx = self.layer()
        for _ in range(count):
            x, y = rng.rand() * self.w, rng.rand() ** 1.6 * ymax
            a = 0.25 + 0.75 * rng.rand() ** 3
            ctx.set_source_rgba(1, 0.97, 0.9, a * (1 - y / ymax) ** 0.5)
            ctx.arc(x, y, size * (0.5 + rng.rand()), 0, 2 * math.pi)
            ctx.fill()
        self.lay(surf)

    def clouds(self, y0, y1, seed, cover=0.55, lit=(1, 1, 1), dark=(0.6, 0.65, 0.75), cell=60,
               stretch=3.0, alpha=0.9, soft=0.12):
        w, h, s = self.w, self.h, self.s
        n = C.fbm(w / stretch, h, s, cell / stretch * 1.0, seed, octaves=5)
        n = np.asarray(Image.fromarray(n, "F").resize((self.pw, self.ph), Image.BICUBIC))
        band = smoothstep(y0, y0 + (y1 - y0) * 0.3, self.ys) * (1 - smoothstep(y1 - (y1 - y0) * 0.35, y1, self.ys))
        dens = smoothstep(1 - cover, 1 - cover + soft, n) * band
        shift = int(round(6 * s))
        below = np.vstack([dens[shift:], np.zeros((shift, self.pw), np.float32)])
        light = np.clip(0.5 + (dens - below) * 2.0, 0, 1)[:, :, None]
        col = np.array(dark, np.float32) * (1 - light) + np.array(lit, np.float32) * light
        a = (dens * alpha)[:, :, None]
        self.img = self.img * (1 - a) + col * a

    # -- vector layers
    def layer(self):
        surf, ctx = C.new_context(self.w, self.h, self.s)
        return surf, ctx

    def lay(self, surf, texture=None, haze=None, blur=0.0, opacity=1.0):
        """Composites a layer: texture (cell, strength, seed) darkens/lightens it; haze (colour, t)."""
        arr = C.surface_to_premul(surf)
        if blur > 0:
            arr = blur_arr(arr, blur * self.s)
        a = arr[:, :, 3:4]
        rgb = arr[:, :, :3]
        if texture is not None:
            cell, strength, seed = texture
            n = C.fbm(self.w, self.h, self.s, cell, seed, octaves=5)
            n = (n - 0.5) * 2.0 * strength
            rgb = rgb * (1.0 + n[:, :, None])
        if haze is not None:
            col, t = haze
            rgb = rgb * (1 - t) + np.array(col, np.float32) * a * t
        a = a * opacity
        rgb = rgb * opacity
        self.img = np.clip(rgb + self.img * (1 - a), 0, 1)

    def reflect(self, y_line, depth, strength=0.35, seed=0, ripple=1.5):
        """Mirrors what stands above y_line into the water below it, broken by ripples."""
        s = self.s
        y0 = int(round(y_line * s))
        n = min(int(round(depth * s)), self.ph - y0, y0)
        if n <= 0:
            return
        src = self.img[y0 - n:y0][::-1].copy()
        rng = np.random.RandomState(seed)
        shifts = np.round(np.sin(np.arange(n) * 0.9 / s + rng.rand() * 6) * ripple * s
                          * (0.3 + np.arange(n) / n)).astype(int)
        for i in range(n):
            src[i] = np.roll(src[i], shifts[i], axis=0)
        fade = (strength * (1 - np.arange(n) / n) ** 1.2)[:, None, None]
        self.img[y0:y0 + n] = self.img[y0:y0 + n] * (1 - fade) + src * fade

    def noise_rows(self, y0, y1, strength, cell, seed):
        n = C.fbm(self.w, self.h, self.s, cell, seed, octaves=5)
        m = ((self.ys >= y0) & (self.ys <= y1)).astype(np.float32)
        self.img = np.clip(self.img * (1 + ((n - 0.5) * 2 * strength * m)[:, :, None]), 0, 1)

    # -- finishing
    def finish(self, warmth=0.0, contrast=1.0, vignette=0.25, grain=0.015, blur=0.45, sat=1.0):
        img = self.img
        if blur > 0:
            img = blur_arr(img, blur * self.s)
        lum = (img * np.array([0.3, 0.59, 0.11], np.float32)).sum(axis=2, keepdims=True)
        img = lum + (img - lum) * sat
        img = (img - 0.5) * contrast + 0.5
        img = img * np.array([1 + warmth, 1 + warmth * 0.35, 1 - warmth * 0.6], np.float32)
        cx, cy = self.w / 2, self.h / 2
        d = ((self.xs - cx) / (self.w * 0.62)) ** 2 + ((self.ys - cy) / (self.h * 0.62)) ** 2
        img = img * (1 - vignette * np.clip(d, 0, 1.6)[:, :, None] ** 1.5)
        rng = np.random.RandomState(self.seed + 999)
        g = rng.randn(self.ph, self.pw).astype(np.float32) * grain
        img = img + g[:, :, None]
        return np.clip(img, 0, 1)


def _box(a, r, axis):
    if r < 1:
        return a
    pad = [(0, 0)] * a.ndim
    pad[axis] = (r + 1, r)
    c = np.cumsum(np.pad(a, pad, mode="edge"), axis=axis, dtype=np.float64)
    n = a.shape[axis]
    hi = np.take(c, np.arange(2 * r + 1, 2 * r + 1 + n), axis=axis)
    lo = np.take(c, np.arange(0, n), axis=axis)
    return ((hi - lo) / (2 * r + 1)).astype(np.float32)


def blur_arr(arr, radius):
    """Gaussian-like blur (three box passes) of a float array, radius in pixels."""
    if radius <= 0.3:
        return arr
    r = max(1, int(round(radius * 0.9)))
    out = arr.astype(np.float32)
    for _ in range(3):
        out = _box(_box(out, r, 0), r, 1)
    return out


def to_uint8(rgb):
    return (np.clip(rgb, 0, 1) * 255 + 0.5).astype(np.uint8)


# ------------------------------------------------------------------ landscape shapes

def ridge_path(ctx, x0, x1, base, amp, cell, seed, bottom, step=2.0, rough=1.0):
    """Path of a hill line: base height with fractal bumps, closed down to `bottom`."""
    n = int((x1 - x0) / step) + 2
    h = C.fbm_1d(n, cell / step, seed)
    ctx.move_to(x0, bottom)
    for i in range(n):
        x = x0 + i * step
        ctx.line_to(x, base - (h[i] - 0.5) * 2 * amp * rough)
    ctx.line_to(x1, bottom)
    ctx.close_path()


def hill_profile(x0, x1, crest0, crest1, top, drop_left, drop_right, seed, bump=3.0, n=220,
                 pow_left=1.7, pow_right=1.25):
    """Points of an organic hill line: a crown from crest0 to crest1 at height top, slopes falling
    by drop_left / drop_right at the ends, with fractal roughness growing away from the crown."""
    h = C.fbm_1d(n + 4, 9, seed)
    pts = []
    for i in range(n + 1):
        x = x0 + (x1 - x0) * i / n
        if x < crest0:
            u = (crest0 - x) / (crest0 - x0)
            y = top + drop_left * (1 - math.cos(min(u, 1) * math.pi / 2)) ** (pow_left / 1.7) * u ** 0.6
            r = bump * (0.4 + u * 1.6)
        elif x > crest1:
            u = (x - crest1) / (x1 - crest1)
            y = top + drop_right * u ** pow_right
            r = bump * (0.4 + u * 1.6)
        else:
            u = 0.0
            y = top
            r = bump * 0.35
        pts.append((x, y + (h[i] - 0.5) * 2 * r))
    return pts


def poly_path(ctx, pts, bottom):
    ctx.move_to(pts[0][0], bottom)
    for x, y in pts:
        ctx.line_to(x, y)
    ctx.line_to(pts[-1][0], bottom)
    ctx.close_path()


def patchwork(ctx, x0, x1, y0, y1, rng, palette, rows=6, hedge=(0.16, 0.24, 0.13, 0.8), trees=True):
    """Fields in rows that get taller towards the viewer, with hedges and a few hedgerow trees."""
    edges = [y0 + (y1 - y0) * (i / rows) ** 1.5 for i in range(rows + 1)]
    for r in range(rows):
        ya, yb = edges[r], edges[r + 1]
        x = x0
        while x < x1:
            fw = rng.uniform(0.12, 0.3) * (x1 - x0) * (0.4 + 0.6 * (r + 1) / rows)
            sk = rng.uniform(-0.3, 0.3) * (yb - ya)
            c = palette[rng.randint(len(palette))]
            ctx.move_to(x, ya)
            ctx.line_to(x + fw, ya)
            ctx.line_to(x + fw + sk, yb)
            ctx.line_to(x + sk, yb)
            ctx.close_path()
            ctx.set_source(C.vgrad(ya, yb, [(0, C.shade(c, 1.06)), (1, C.shade(c, 0.92))]))
            ctx.fill()
            ctx.set_source_rgba(*hedge)
            ctx.set_line_width(max(0.4, (yb - ya) * 0.08))
            ctx.move_to(x + fw, ya)
            ctx.line_to(x + fw + sk, yb)
            ctx.stroke()
            if trees and rng.rand() < 0.5:
                tx = x + fw + sk * 0.5
                ty = (ya + yb) / 2
                sz = (yb - ya) * 0.28
                ctx.set_source_rgba(*hedge[:3], 1)
                ctx.arc(tx, ty - sz * 0.6, sz, 0, 2 * math.pi)
                ctx.fill()
                ctx.set_source_rgba(0.40, 0.50, 0.24, 0.9)
                ctx.arc(tx - sz * 0.25, ty - sz * 0.85, sz * 0.6, 0, 2 * math.pi)
                ctx.fill()
            x += fw
        ctx.set_source_rgba(*hedge)
        ctx.set_line_width(max(0.5, (yb - ya) * 0.1))
        ctx.move_to(x0, yb)
        ctx.line_to(x1, yb)
        ctx.stroke()


def tree(ctx, x, base, size, rng, dark=(0.13, 0.22, 0.14), lit=(0.35, 0.48, 0.25), kind="round"):
    """A broadleaf or conifer shape made of overlapping blobs, lit from the upper left."""
    if kind == "conifer":
        ctx.set_source_rgb(*dark)
        ctx.move_to(x, base - size * 2.2)
        for i in range(5):
            yy = base - size * 2.2 + (i + 1) * size * 0.42
            ww = size * (0.25 + 0.14 * i)
            ctx.line_to(x + ww, yy)
            ctx.line_to(x + ww * 0.55, yy - size * 0.05)
        ctx.line_to(x, base)
        for i in reversed(range(5)):
            yy = base - size * 2.2 + (i + 1) * size * 0.42
            ww = size * (0.25 + 0.14 * i)
            ctx.line_to(x - ww * 0.55, yy - size * 0.05)
            ctx.line_to(x - ww, yy)
        ctx.close_path()
        ctx.fill()
        return
    ctx.set_source_rgb(*C.shade(dark, 0.7))
    ctx.rectangle(x - size * 0.06, base - size * 0.8, size * 0.12, size * 0.8)
    ctx.fill()
    blobs = [(rng.uniform(-0.55, 0.55) * size, -size * rng.uniform(0.75, 1.55), size * rng.uniform(0.38, 0.6))
             for _ in range(9)]
    for bx, by, r in blobs:
        ctx.set_source_rgb(*dark)
        ctx.arc(x + bx, base + by, r, 0, 2 * math.pi)
        ctx.fill()
    for bx, by, r in blobs:
        g = cairo.RadialGradient(x + bx - r * 0.4, base + by - r * 0.45, r * 0.1, x + bx, base + by, r)
        g.add_color_stop_rgba(0, *lit, 0.95)
        g.add_color_stop_rgba(0.7, *C.mix(lit, dark, 0.6), 0.35)
        g.add_color_stop_rgba(1, *dark, 0.0)
        ctx.set_source(g)
        ctx.arc(x + bx, base + by, r * 0.9, 0, 2 * math.pi)
        ctx.fill()


def boat(ctx, x, y, size, hull=(0.55, 0.18, 0.15), sail=None, dark=False):
    ctx.set_source_rgb(*hull)
    ctx.move_to(x - size, y - size * 0.35)
    ctx.line_to(x + size, y - size * 0.42)
    ctx.line_to(x + size * 0.7, y)
    ctx.line_to(x - size * 0.75, y)
    ctx.close_path()
    ctx.fill()
    ctx.set_source_rgb(*(C.shade(hull, 0.5) if not dark else hull))
    ctx.rectangle(x - size * 0.05, y - size * 2.2, size * 0.08, size * 1.9)
    ctx.fill()
    if sail:
        ctx.set_source_rgb(*sail)
        ctx.move_to(x + size * 0.06, y - size * 2.1)
        ctx.line_to(x + size * 0.9, y - size * 0.55)
        ctx.line_to(x + size * 0.06, y - size * 0.5)
        ctx.close_path()
        ctx.fill()


# ------------------------------------------------------------------ the castle

class Look:
    """Colours of one light situation."""

    def __init__(self, lit, mid, shadow, roof_lit, roof_dark, window, mortar_alpha=0.12, lit_windows=0.0):
        self.lit, self.mid, self.shadow = lit, mid, shadow
        self.roof_lit, self.roof_dark = roof_lit, roof_dark
        self.window = window
        self.mortar_alpha = mortar_alpha
        self.lit_windows = lit_windows      # 0 dark windows .. 1 all lamps lit


DAY = Look(lit=(0.80, 0.74, 0.62), mid=(0.63, 0.58, 0.49), shadow=(0.36, 0.34, 0.33),
           roof_lit=(0.40, 0.44, 0.50), roof_dark=(0.20, 0.23, 0.28), window=(0.10, 0.09, 0.09))
GOLDEN = Look(lit=(0.93, 0.74, 0.50), mid=(0.70, 0.55, 0.40), shadow=(0.33, 0.28, 0.30),
              roof_lit=(0.50, 0.43, 0.45), roof_dark=(0.20, 0.20, 0.26), window=(0.10, 0.08, 0.08))
DUSK = Look(lit=(0.30, 0.24, 0.30), mid=(0.19, 0.16, 0.22), shadow=(0.10, 0.09, 0.13),
            roof_lit=(0.18, 0.16, 0.22), roof_dark=(0.08, 0.08, 0.11), window=(0.05, 0.05, 0.06),
            mortar_alpha=0.05, lit_windows=0.8)
NIGHT = Look(lit=(0.16, 0.17, 0.25), mid=(0.10, 0.11, 0.17), shadow=(0.05, 0.06, 0.10),
             roof_lit=(0.11, 0.12, 0.18), roof_dark=(0.04, 0.05, 0.08), window=(0.03, 0.03, 0.05),
             mortar_alpha=0.03, lit_windows=0.7)


class Castle:
    """Elevation of Quorin Castle; x across (units), y up from the hill crown at 0."""

    def __init__(self, look, seed=7, parts=("keep", "hall", "chapel", "wall", "towers", "gate"), flag=True):
        self.look = look
        self.rng = np.random.RandomState(seed)
        self.parts = set(parts)
        self.flag = flag
        self.windows = []          # (x, y, w, h) in units, remembered for glows

    # -- surfaces
    def cyl(self, ctx, x0, x1):
        L = self.look
        return C.hgrad(x0, x1, [(0.0, C.shade(L.mid, 0.85)), (0.28, L.lit), (0.62, L.mid), (1.0, L.shadow)])

    def flat(self, ctx, y0, y1, lit=True):
        L = self.look
        c = L.lit if lit else L.shadow
        return C.vgrad(y0, y1, [(0.0, C.shade(c, 1.04)), (1.0, C.shade(c, 0.86))])

    def masonry(self, ctx, x0, x1, y0, y1, course=2.6, seed=0):
        L = self.look
        if L.mortar_alpha <= 0.0:
            return
        rng = np.random.RandomState(seed)
        ctx.save()
        ctx.rectangle(x0, y0, x1 - x0, y1 - y0)
        ctx.clip()
        ctx.set_line_width(0.18)
        y = y1
        row = 0
        while y > y0:
            ctx.set_source_rgba(0.1, 0.08, 0.06, L.mortar_alpha)
            ctx.move_to(x0, y)
            ctx.line_to(x1, y)
            ctx.stroke()
            x = x0 - rng.rand() * 4
            while x < x1:
                x += rng.uniform(3.0, 6.0)
                ctx.move_to(x, y)
                ctx.line_to(x, y - course)
                ctx.stroke()
            # a few stones a little lighter or darker
            for _ in range(int((x1 - x0) / 9) + 1):
                sx = rng.uniform(x0, x1)
                v = rng.uniform(-1, 1)
                ctx.set_source_rgba(1, 0.95, 0.85, 0.06) if v > 0 else ctx.set_source_rgba(0, 0, 0, 0.07)
                ctx.rectangle(sx, y - course, rng.uniform(2.5, 5.5), course)
                ctx.fill()
            y -= course
            row += 1
        ctx.restore()

    def window(self, ctx, x, y, w, h, arch=True, lit=None):
        """Window with its top at y (screen-down units); lit chosen by the look when None."""
        L = self.look
        if lit is None:
            lit = self.rng.rand() < L.lit_windows
        ctx.new_path()
        if arch:
            ctx.move_to(x - w / 2, y + h)
            ctx.line_to(x - w / 2, y + w / 2)
            ctx.arc(x, y + w / 2, w / 2, math.pi, 2 * math.pi)
            ctx.line_to(x + w / 2, y + h)
            ctx.close_path()
        else:
            ctx.rectangle(x - w / 2, y, w, h)
        if lit:
            g = C.vgrad(y, y + h, [(0, (1.0, 0.86, 0.52)), (1, (0.95, 0.58, 0.25))])
            ctx.set_source(g)
            self.windows.append((x, y + h / 2, w, h))
        else:
            ctx.set_source_rgb(*L.window)
        ctx.fill()
        # stone surround
        ctx.set_line_width(0.35)
        ctx.set_source_rgba(1, 0.95, 0.85, 0.12 if L is not DUSK and L is not NIGHT else 0.03)
        if arch:
            ctx.arc(x, y + w / 2, w / 2 + 0.4, math.pi, 2 * math.pi)
            ctx.stroke()

    def merlons(self, ctx, x0, x1, top, h=3.2, mw=3.0, gap=2.4, fill=None):
        n = max(1, int((x1 - x0 + gap) / (mw + gap)))
        used = n * mw + (n - 1) * gap
        x = x0 + (x1 - x0 - used) / 2
        for _ in range(n):
            ctx.rectangle(x, top - h, mw, h + 0.01)
            x += mw + gap
        ctx.set_source(fill)
        ctx.fill()

    def cone(self, ctx, cx, base_y, w, h):
        L = self.look
        ctx.move_to(cx - w / 2 - 0.8, base_y)
        ctx.curve_to(cx - w * 0.3, base_y - h * 0.35, cx - w * 0.06, base_y - h * 0.8, cx, base_y - h)
        ctx.curve_to(cx + w * 0.06, base_y - h * 0.8, cx + w * 0.3, base_y - h * 0.35, cx + w / 2 + 0.8, base_y)
        ctx.close_path()
        ctx.set_source(C.hgrad(cx - w / 2, cx + w / 2, [(0, L.roof_dark), (0.3, L.roof_lit), (1, C.shade(L.roof_dark, 0.8))]))
        ctx.fill()
        # slate courses
        ctx.set_line_width(0.2)
        ctx.set_source_rgba(0, 0, 0, 0.18)
        for k in range(1, 6):
            t = k / 6.0
            yy = base_y - h * t * 0.85
            half = w / 2 * (1 - t) ** 1.25
            ctx.move_to(cx - half, yy)
            ctx.line_to(cx + half, yy)
            ctx.stroke()
        ctx.set_source_rgb(*L.shadow)
        ctx.rectangle(cx - 0.25, base_y - h - 3, 0.5, 3.2)
        ctx.fill()

    def round_tower(self, ctx, cx, w, h, roof=0.0, windows=2, seed=0):
        L = self.look
        x0, x1 = cx - w / 2, cx + w / 2
        ctx.rectangle(x0, -h, w, h + 6)
        ctx.set_source(self.cyl(ctx, x0, x1))
        ctx.fill()
        self.masonry(ctx, x0, x1, -h, 6, seed=seed)
        # corbelled parapet
        pw = w * 1.12
        ctx.rectangle(cx - pw / 2, -h - 4.5, pw, 4.5)
        ctx.set_source(self.cyl(ctx, cx - pw / 2, cx + pw / 2))
        ctx.fill()
        for k in range(7):
            xx = cx - pw / 2 + (k + 0.5) * pw / 7
            ctx.set_source_rgba(0, 0, 0, 0.25)
            ctx.rectangle(xx - 0.5, -h, 1.0, 1.6)
            ctx.fill()
        if roof > 0:
            self.cone(ctx, cx, -h - 4.5, pw * 0.98, roof)
        else:
            self.merlons(ctx, cx - pw / 2, cx + pw / 2, -h - 4.5, fill=self.cyl(ctx, cx - pw / 2, cx + pw / 2))
        for k in range(windows):
            self.window(ctx, cx - w * 0.08, -h + 7 + k * 13, 2.2, 5.0)

    def keep(self, ctx):
        L = self.look
        x0, x1, side, h = -18, 28, 13, 96
        # side face (in shadow), receding to the right
        ctx.move_to(x1, 0)
        ctx.line_to(x1, -h)
        ctx.line_to(x1 + side, -h + 3)
        ctx.line_to(x1 + side, 0)
        ctx.close_path()
        ctx.set_source(C.vgrad(-h, 0, [(0, C.shade(L.shadow, 1.15)), (1, C.shade(L.shadow, 0.85))]))
        ctx.fill()
        self.masonry(ctx, x1, x1 + side, -h, 0, seed=41)
        # front face, lit
        ctx.rectangle(x0, -h, x1 - x0, h)
        ctx.set_source(C.hgrad(x0, x1, [(0, L.lit), (0.7, C.mix(L.lit, L.mid, 0.5)), (1, L.mid)]))
        ctx.fill()
        self.masonry(ctx, x0, x1, -h, 0, seed=42)
        # string courses
        for yy in (-34, -66):
            ctx.set_source_rgba(0, 0, 0, 0.22)
            ctx.rectangle(x0, yy, x1 - x0 + side, 1.2)
            ctx.fill()
            ctx.set_source_rgba(1, 0.95, 0.8, 0.15 if L in (DAY, GOLDEN) else 0.03)
            ctx.rectangle(x0, yy - 0.6, x1 - x0, 0.6)
            ctx.fill()
        # windows
        for row, (yy, ww, hh) in enumerate([(-26, 2.6, 6.0), (-58, 3.6, 8.5), (-88, 3.0, 7.0)]):
            for xx in (x0 + 9, (x0 + x1) / 2, x1 - 9):
                if row == 0 and xx != (x0 + x1) / 2:
                    continue
                self.window(ctx, xx, yy, ww, hh)
        self.window(ctx, x1 + side / 2, -60, 2.0, 7.0)
        # parapet with merlons
        ctx.rectangle(x0 - 1.5, -h - 5, x1 - x0 + 3, 5)
        ctx.set_source(C.hgrad(x0, x1, [(0, L.lit), (1, L.mid)]))
        ctx.fill()
        for k in range(10):
            ctx.set_source_rgba(0, 0, 0, 0.22)
            ctx.rectangle(x0 + 2 + k * 4.6, -h, 1.0, 1.8)
            ctx.fill()
        self.merlons(ctx, x0 - 1.5, x1 + 1.5, -h - 5, h=3.6, fill=C.hgrad(x0, x1, [(0, L.lit), (1, L.mid)]))
        ctx.rectangle(x1 + 1.5, -h - 5 + 3, side, 5)
        ctx.set_source_rgb(*L.shadow)
        ctx.fill()
        # corner bartizans with cone roofs
        for bx in (x0 - 1, x1 + 1):
            ctx.rectangle(bx - 4, -h - 12, 8, 12)
            ctx.set_source(self.cyl(ctx, bx - 4, bx + 4))
            ctx.fill()
            ctx.move_to(bx - 4, -h)
            ctx.line_to(bx + 4, -h)
            ctx.line_to(bx, -h + 6)
            ctx.close_path()
            ctx.set_source(self.cyl(ctx, bx - 4, bx + 4))
            ctx.fill()
            self.cone(ctx, bx, -h - 12, 9, 13)
            self.window(ctx, bx - 0.6, -h - 9, 1.4, 4)
        # stair turret on the back corner, rising above the parapet
        tx = x1 + side - 3
        ctx.rectangle(tx - 4, -h - 10, 8, 14)
        ctx.set_source(self.cyl(ctx, tx - 4, tx + 4))
        ctx.fill()
        self.cone(ctx, tx, -h - 10, 9.5, 11)
        if self.flag:
            fx = (x0 + x1) / 2 + 2
            ctx.set_source_rgb(*L.shadow)
            ctx.rectangle(fx - 0.3, -h - 24, 0.6, 19)
            ctx.fill()
            ctx.move_to(fx + 0.3, -h - 24)
            ctx.curve_to(fx + 5, -h - 25, fx + 8, -h - 21.5, fx + 12, -h - 22.5)
            ctx.line_to(fx + 11, -h - 19.5)
            ctx.curve_to(fx + 8, -h - 18.5, fx + 5, -h - 20.5, fx + 0.3, -h - 18)
            ctx.close_path()
            red = C.CRIMSON if L in (DAY, GOLDEN) else C.shade(C.CRIMSON, 0.45)
            ctx.set_source(C.hgrad(fx, fx + 12, [(0, red), (0.5, C.shade(red, 1.25)), (1, C.shade(red, 0.8))]))
            ctx.fill()
            ctx.set_source_rgba(*C.GOLD_LIGHT, 0.85 if L in (DAY, GOLDEN) else 0.3)
            ctx.arc(fx + 5, -h - 21.2, 1.1, 0, 2 * math.pi)
            ctx.fill()

    def gable_building(self, ctx, x0, x1, wall_h, roof_h, chimneys=(), bellcote=None, seed=0):
        L = self.look
        ctx.rectangle(x0, -wall_h, x1 - x0, wall_h)
        ctx.set_source(self.flat(ctx, -wall_h, 0, lit=True))
        ctx.fill()
        self.masonry(ctx, x0, x1, -wall_h, 0, seed=seed)
        ctx.move_to(x0 - 1.5, -wall_h)
        ctx.line_to(x0 + 6, -wall_h - roof_h)
        ctx.line_to(x1 - 6, -wall_h - roof_h)
        ctx.line_to(x1 + 1.5, -wall_h)
        ctx.close_path()
        ctx.set_source(C.vgrad(-wall_h - roof_h, -wall_h, [(0, L.roof_lit), (1, L.roof_dark)]))
        ctx.fill()
        ctx.set_line_width(0.22)
        ctx.set_source_rgba(0, 0, 0, 0.2)
        for k in range(1, 5):
            yy = -wall_h - roof_h * k / 5
            ctx.move_to(x0 + 6 * k / 5, yy)
            ctx.line_to(x1 - 6 * k / 5, yy)
            ctx.stroke()
        for cx in chimneys:
            ctx.rectangle(cx - 1.6, -wall_h - roof_h - 5, 3.2, roof_h * 0.7 + 5)
            ctx.set_source(C.hgrad(cx - 1.6, cx + 1.6, [(0, L.lit), (1, L.shadow)]))
            ctx.fill()
        if bellcote is not None:
            bx = bellcote
            top = -wall_h - roof_h
            ctx.move_to(bx - 3.5, top + 4)
            ctx.line_to(bx - 3.5, top - 6)
            ctx.line_to(bx, top - 10)
            ctx.line_to(bx + 3.5, top - 6)
            ctx.line_to(bx + 3.5, top + 4)
            ctx.close_path()
            ctx.set_source(self.flat(ctx, top - 10, top + 4))
            ctx.fill()
            self.window(ctx, bx, top - 6, 3.0, 5.0, lit=False)
            ctx.set_source_rgba(*C.GOLD, 0.8 if L in (DAY, GOLDEN) else 0.25)
            ctx.arc(bx, top - 2.2, 0.9, 0, 2 * math.pi)
            ctx.fill()
            ctx.set_source_rgb(*L.shadow)
            ctx.rectangle(bx - 0.25, top - 14, 0.5, 4.2)
            ctx.rectangle(bx - 1.3, top - 13, 2.6, 0.5)
            ctx.fill()

    def wall(self, ctx, x0, x1, h):
        L = self.look
        ctx.rectangle(x0, -h, x1 - x0, h + 6)
        ctx.set_source(C.vgrad(-h, 6, [(0, C.mix(L.lit, L.mid, 0.25)), (1, C.shade(L.mid, 0.82))]))
        ctx.fill()
        self.masonry(ctx, x0, x1, -h, 6, seed=int(x0 * 3) & 0xffff)
        ctx.set_source_rgba(0, 0, 0, 0.25)
        ctx.rectangle(x0, -h, x1 - x0, 1.0)
        ctx.fill()
        self.merlons(ctx, x0, x1, -h, fill=C.vgrad(-h - 3, -h, [(0, L.lit), (1, L.mid)]))
        # drain streaks and a few arrow loops
        for xx in np.arange(x0 + 7, x1 - 3, 13.0):
            self.window(ctx, xx, -h + 8, 1.0, 5.0, arch=False, lit=False)

    def gatehouse(self, ctx):
        L = self.look
        cx = -50
        ctx.rectangle(cx - 9, -34, 18, 40)
        ctx.set_source(self.flat(ctx, -34, 6))
        ctx.fill()
        self.masonry(ctx, cx - 9, cx + 9, -34, 6, seed=77)
        self.merlons(ctx, cx - 9, cx + 9, -34, fill=self.flat(ctx, -38, -34))
        # gate arch with portcullis
        gw, gh = 11, 18
        ctx.move_to(cx - gw / 2, 6)
        ctx.line_to(cx - gw / 2, -gh + gw / 2)
        ctx.arc(cx, -gh + gw / 2, gw / 2, math.pi, 2 * math.pi)
        ctx.line_to(cx + gw / 2, 6)
        ctx.close_path()
        ctx.set_source_rgb(*C.shade(L.window, 1.2))
        ctx.fill_preserve()
        ctx.save()
        ctx.clip()
        if L.lit_windows > 0.5:
            g = C.vgrad(-gh, 6, [(0, (0.6, 0.35, 0.15)), (1, (1.0, 0.7, 0.35))])
            ctx.set_source(g)
            ctx.rectangle(cx - gw, -gh, gw * 2, gh + 6)
            ctx.fill()
        ctx.set_source_rgba(0.22, 0.18, 0.14, 0.95)
        ctx.set_line_width(0.6)
        for k in range(-2, 3):
            ctx.move_to(cx + k * 2.2, -gh)
            ctx.line_to(cx + k * 2.2, -gh * 0.35)
        for k in range(0, 4):
            ctx.move_to(cx - gw / 2, -gh + 3 + k * 2.6)
            ctx.line_to(cx + gw / 2, -gh + 3 + k * 2.6)
        ctx.stroke()
        ctx.restore()
        ctx.set_line_width(0.8)
        ctx.set_source_rgba(1, 0.95, 0.85, 0.18 if L in (DAY, GOLDEN) else 0.04)
        ctx.arc(cx, -gh + gw / 2, gw / 2 + 0.9, math.pi, 2 * math.pi)
        ctx.stroke()
        # heraldic panel above the gate
        ctx.set_source_rgba(*C.shade(L.shadow, 0.9), 1)
        ctx.rectangle(cx - 2.6, -30, 5.2, 6.5)
        ctx.fill()
        ctx.set_source_rgba(*C.CRIMSON, 0.9 if L in (DAY, GOLDEN) else 0.3)
        ctx.move_to(cx - 1.8, -29.3)
        ctx.line_to(cx + 1.8, -29.3)
        ctx.line_to(cx + 1.8, -26.5)
        ctx.curve_to(cx + 1.8, -25, cx, -24.4, cx, -24.4)
        ctx.curve_to(cx, -24.4, cx - 1.8, -25, cx - 1.8, -26.5)
        ctx.close_path()
        ctx.fill()
        for tx in (cx - 13, cx + 13):
            self.round_tower(ctx, tx, 14, 44, roof=0, windows=2, seed=int(tx) & 0xff)

    def draw(self, ctx):
        if "keep" in self.parts:
            self.keep(ctx)
        if "hall" in self.parts:
            self.gable_building(ctx, -44, -16, 36, 15, chimneys=(-38, -22), seed=5)
            for xx in (-38, -30, -22):
                self.window(ctx, xx, -34, 2.8, 6.5)
        if "chapel" in self.parts:
            self.gable_building(ctx, 50, 82, 38, 14, bellcote=53, seed=6)
            for xx in (60, 68, 76):
                self.window(ctx, xx, -36, 2.4, 8.0)
        if "wall" in self.parts:
            self.wall(ctx, -100, 100, 26)
        if "towers" in self.parts:
            self.round_tower(ctx, -100, 17, 40, roof=22, seed=1)
            self.round_tower(ctx, 42, 15, 36, roof=0, seed=2)
            self.round_tower(ctx, 101, 19, 46, roof=25, seed=3)
        if "gate" in self.parts:
            self.gatehouse(ctx)

    def lamp_glows(self, painter, to_points):
        """Soft light around lit windows; to_points maps castle units to canvas points."""
        for x, y, w, h in self.windows:
            px, py, k = to_points(x, y)
            painter.glow(px, py, max(1.5, 3.2 * k * max(w, 2)), (1.0, 0.7, 0.35), 0.35)


def draw_castle(painter, cx, base, k, look, parts=None, texture=(6, 0.22, 11), haze=None, glow=True, flag=True):
    """Paints the castle with its crown at (cx, base) points and k points per unit."""
    castle = Castle(look, parts=parts or ("keep", "hall", "chapel", "wall", "towers", "gate"), flag=flag)
    surf, ctx = painter.layer()
    ctx.translate(cx, base)
    ctx.scale(k, k)
    castle.draw(ctx)
    painter.lay(surf, texture=texture, haze=haze)
    if glow and look.lit_windows > 0.3:
        castle.lamp_glows(painter, lambda x, y: (cx + x * k, base + y * k, k))
    return castle
