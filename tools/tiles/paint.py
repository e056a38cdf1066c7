"""Draws one zoom level of the world in the standard style or the aerial (hybrid) style."""

import math

import cairo
import numpy as np
from PIL import Image, ImageFilter

from tiles import noise
from tiles import world as W
from zarvello_site.maptiles.canvas import by_zoom

SANS = "DejaVu Sans"
SERIF = "DejaVu Serif"


# ------------------------------------------------------------------ geometry on a frame

def path(ctx, frame, pts, closed=False):
    p = frame.px(pts)
    ctx.move_to(*p[0])
    for q in p[1:]:
        ctx.line_to(*q)
    if closed:
        ctx.close_path()


def fill(ctx, frame, pts, colour, alpha=1.0):
    path(ctx, frame, pts, closed=True)
    ctx.set_source_rgba(*colour, alpha)
    ctx.fill()


def stroke(ctx, frame, pts, colour, width, alpha=1.0, dash=None, cap=cairo.LINE_CAP_ROUND, closed=False):
    if width <= 0:
        return
    path(ctx, frame, pts, closed=closed)
    ctx.set_source_rgba(*colour, alpha)
    ctx.set_line_width(width)
    ctx.set_line_cap(cap)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_dash(dash or [])
    ctx.stroke()
    ctx.set_dash([])


def visible(frame, pts, margin=200):
    p = frame.px(pts)
    return (p[:, 0].max() > -margin and p[:, 0].min() < frame.width + margin and p[:, 1].max() > -margin and
            p[:, 1].min() < frame.height + margin)


# ------------------------------------------------------------------ fields and houses

def fields(frame, cell=260.0, seed=5):
    """A patchwork of fields over the frame: quads of a jittered grid, each with a kind 0..5."""
    x0, y0 = (0 - frame.cx) * frame.mpp, (frame.cy - frame.height) * frame.mpp
    x1, y1 = (frame.width - frame.cx) * frame.mpp, frame.cy * frame.mpp
    i0, i1 = int(math.floor(x0 / cell)) - 1, int(math.ceil(x1 / cell)) + 1
    j0, j1 = int(math.floor(y0 / cell)) - 1, int(math.ceil(y1 / cell)) + 1

    def corner(i, j):
        h = noise._hash(np.array([i]), np.array([j]), seed)[0]
        k = noise._hash(np.array([i]), np.array([j]), seed + 1)[0]
        return (i * cell + (h - 0.5) * cell * 0.55, j * cell + (k - 0.5) * cell * 0.55)

    corners = {}
    for i in range(i0, i1 + 2):
        for j in range(j0, j1 + 2):
            corners[i, j] = corner(i, j)
    out = []
    for i in range(i0, i1 + 1):
        for j in range(j0, j1 + 1):
            quad = [corners[i, j], corners[i + 1, j], corners[i + 1, j + 1], corners[i, j + 1]]
            # Neighbouring fields often grow the same: half take the crop of their district.
            own = noise._hash(np.array([i]), np.array([j]), seed + 7)[0]
            if noise._hash(np.array([i]), np.array([j]), seed + 9)[0] < 0.5:
                district = noise.value(np.array([i * cell]), np.array([j * cell]), 1100.0, seed + 11)[0]
                own = min(0.999, max(0.0, (district - 0.25) * 2))
            kind = int(own * 6) % 6
            out.append((np.array(quad), kind, i, j))
    return out


def houses(seed=3):
    """Houses along the streets of the three settlements: (outline, roof tone)."""
    rng = np.random.RandomState(seed)
    out = []
    for name, kind, pts in W.ROADS:
        if kind != "street" and name not in ("Coast Road", "B9031"):
            continue
        pts = np.asarray(pts)
        for a, b in zip(pts[:-1], pts[1:]):
            d = b - a
            length = math.hypot(*d)
            if length < 1:
                continue
            u = d / length
            n = np.array([-u[1], u[0]])
            ang = math.atan2(u[1], u[0])
            s = 4.0
            while s < length - 4:
                c = a + u * s
                for side in (-1, 1):
                    if rng.rand() < 0.18:
                        continue
                    w, h = rng.uniform(8, 14), rng.uniform(7, 10)
                    centre = c + n * side * (h / 2 + rng.uniform(7, 10))
                    if any(_inside(t[2], centre) for t in W.TOWNS):
                        out.append((W.rect(centre[0], centre[1], w, h, ang), rng.uniform(0, 1)))
                s += rng.uniform(12, 17)
    return out


def _inside(poly, p):
    poly = np.asarray(poly)
    x, y = p
    inside = False
    j = len(poly) - 1
    for i in range(len(poly)):
        xi, yi = poly[i]
        xj, yj = poly[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi + 1e-12) + xi:
            inside = not inside
        j = i
    return inside


HOUSES = houses()
FARM_HOUSES = [(W.rect(x + dx, y + dy, w, h, a), t) for (_, (x, y), _) in W.FARMS
               for dx, dy, w, h, a, t in [(0, 0, 22, 10, 0.2, 0.3), (-20, 18, 30, 12, 1.75, 0.6),
                                          (18, -16, 14, 9, 0.2, 0.8)]]


# ------------------------------------------------------------------ labels

class Labels:
    """Greedy placement: a label that would overlap one already placed is left out."""

    def __init__(self, frame):
        self.frame = frame
        self.boxes = []

    def free(self, box):
        x0, y0, x1, y1 = box
        for a0, b0, a1, b1 in self.boxes:
            if x0 < a1 and a0 < x1 and y0 < b1 and b0 < y1:
                return False
        return True

    def text(self, ctx, text, at, size, colour, halo, family=SANS, bold=False, italic=False, spacing=0.0,
             halo_width=None, dy=0.0, lines=None, align="center"):
        lines = lines or [text]
        ctx.select_font_face(family, cairo.FONT_SLANT_ITALIC if italic else cairo.FONT_SLANT_NORMAL,
                             cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
        ctx.set_font_size(size)
        widths = [sum(ctx.text_extents(ch).x_advance for ch in ln) + spacing * (len(ln) - 1) for ln in lines]
        lh = size * 1.15
        height = lh * len(lines)
        x, y = at[0], at[1] + dy
        if align == "right":
            x -= max(widths) / 2
        elif align == "left":
            x += max(widths) / 2
        box = (x - max(widths) / 2 - 2, y - height / 2 - 2, x + max(widths) / 2 + 2, y + height / 2 + 2)
        if not self.free(box):
            return False
        self.boxes.append(box)
        for k, (ln, w) in enumerate(zip(lines, widths)):
            bx = x - w / 2
            by = y - height / 2 + lh * (k + 0.78)
            ctx.new_path()
            for ch in ln:
                ctx.move_to(bx, by)
                ctx.text_path(ch)
                bx += ctx.text_extents(ch).x_advance + spacing
            if halo:
                ctx.set_source_rgba(*halo)
                ctx.set_line_width(halo_width or max(2.0, size * 0.22))
                ctx.set_line_join(cairo.LINE_JOIN_ROUND)
                ctx.stroke_preserve()
            ctx.set_source_rgb(*colour)
            ctx.fill()
        return True

    def along(self, ctx, text, pts, t, size, colour, halo, italic=True, bold=False):
        """Text along a polyline of metres, centred at fraction t of its length, kept upright."""
        p = self.frame.px(pts)
        seg = np.hypot(*(p[1:] - p[:-1]).T)
        total = seg.sum()
        ctx.select_font_face(SANS, cairo.FONT_SLANT_ITALIC if italic else cairo.FONT_SLANT_NORMAL,
                             cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
        ctx.set_font_size(size)
        width = ctx.text_extents(text).x_advance
        if total < width * 1.3:
            return False
        target = total * t
        acc = 0.0
        for k, s in enumerate(seg):
            if acc + s >= target:
                break
            acc += s
        # direction over a window as long as the text
        a = self._at(p, seg, max(0, target - width / 2))
        b = self._at(p, seg, min(total, target + width / 2))
        mid = (a + b) / 2
        ang = math.atan2(b[1] - a[1], b[0] - a[0])
        if ang > math.pi / 2 or ang < -math.pi / 2:
            ang += math.pi
        r = width / 2 + 2
        box = (mid[0] - r, mid[1] - r * 0.6 - size / 2, mid[0] + r, mid[1] + r * 0.6 + size / 2)
        if mid[0] < -50 or mid[1] < -50 or mid[0] > self.frame.width + 50 or mid[1] > self.frame.height + 50:
            return False
        if not self.free(box):
            return False
        self.boxes.append(box)
        ctx.save()
        ctx.translate(*mid)
        ctx.rotate(ang)
        ctx.move_to(-width / 2, size * 0.35)
        ctx.text_path(text)
        if halo:
            ctx.set_source_rgba(*halo)
            ctx.set_line_width(max(2.0, size * 0.25))
            ctx.set_line_join(cairo.LINE_JOIN_ROUND)
            ctx.stroke_preserve()
        ctx.set_source_rgb(*colour)
        ctx.fill()
        ctx.restore()
        return True

    @staticmethod
    def _at(p, seg, d):
        acc = 0.0
        for k, s in enumerate(seg):
            if acc + s >= d:
                f = (d - acc) / s if s > 0 else 0
                return p[k] + (p[k + 1] - p[k]) * f
            acc += s
        return p[-1]

    def shield(self, ctx, ref, at, size, fill_colour, text_colour, edge):
        ctx.select_font_face(SANS, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
        ctx.set_font_size(size)
        w = ctx.text_extents(ref).x_advance + size * 0.8
        h = size * 1.45
        x, y = at
        box = (x - w / 2 - 1, y - h / 2 - 1, x + w / 2 + 1, y + h / 2 + 1)
        if not self.free(box):
            return
        self.boxes.append(box)
        _round_rect(ctx, x - w / 2, y - h / 2, w, h, h * 0.22)
        ctx.set_source_rgb(*fill_colour)
        ctx.fill_preserve()
        ctx.set_line_width(1.0)
        ctx.set_source_rgb(*edge)
        ctx.stroke()
        ctx.move_to(x - w / 2 + size * 0.4, y + size * 0.36)
        ctx.set_source_rgb(*text_colour)
        ctx.show_text(ref)


def _round_rect(ctx, x, y, w, h, r):
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 1.5 * math.pi)
    ctx.close_path()


def road_width(kind, z):
    return by_zoom(z, {
        "a": {10: 1.4, 12: 2.6, 13: 3.6, 14: 5.5, 15: 8, 16: 12, 17: 18},
        "b": {10: 0.9, 12: 2.0, 13: 3.0, 14: 4.6, 15: 7, 16: 10, 17: 15},
        "minor": {10: 0.0, 11: 0.5, 12: 1.0, 13: 1.8, 14: 3.2, 15: 5.5, 16: 8.5, 17: 12.5},
        "street": {12: 0.0, 13: 0.7, 14: 1.8, 15: 3.8, 16: 7, 17: 11},
        "track": {12: 0.0, 13: 0.8, 14: 1.2, 15: 1.8, 16: 2.4, 17: 3.2},
    }[kind])


ROAD_ORDER = {"track": 0, "street": 1, "minor": 2, "b": 3, "a": 4}


def place_labels(ctx, frame, labels, style):
    """Every label of the level in priority order; `style(kind)` gives size, colour, halo and font."""
    z = frame.z
    for text, pos, kind, zmin, zmax in W.LABELS:
        if not zmin <= z <= zmax:
            continue
        at = frame.px([pos])[0]
        if kind == "castle" and z >= 15:
            at = frame.px([(0, 155 if z < 17 else 140)])[0]
        elif kind == "castle":
            # West of the castle, clear of a pin standing on it.
            at = frame.px([(0, 0)])[0]
            labels.text(ctx, text, (at[0] - 9, at[1] + 2), align="right", **style(kind))
            continue
        if kind == "hill":
            ctx.save()
            ctx.move_to(at[0], at[1] - 9)
            ctx.line_to(at[0] - 5, at[1] - 1)
            ctx.line_to(at[0] + 5, at[1] - 1)
            ctx.close_path()
            ctx.set_source_rgb(*style("hillmark")["colour"])
            ctx.fill()
            ctx.restore()
            labels.text(ctx, text, (at[0], at[1] + 11), **style(kind))
            labels.text(ctx, "%d m" % W.HILL[2], (at[0], at[1] + 24), **style("height"))
            continue
        labels.text(ctx, text, at, **style(kind))
    for name, (x, y), zmin in W.FARMS:
        if z >= zmin:
            labels.text(ctx, name, frame.px([(x, y - 45)])[0], **style("farm"))
    if z >= 13:
        for text, t, zmin in W.RIVER_LABELS:
            if z < zmin:
                continue
            if t is None:
                labels.along(ctx, text, W.BURN, 0.5, **style("river"))
            else:
                labels.along(ctx, text, W.RIVER, t, **style("river"))
    if z >= 15:
        for name, kind, pts in W.ROADS:
            if name and not name[0].isupper() or not name or name in ("A957", "B9031"):
                continue
            if kind == "street" and z < 16:
                continue
            labels.along(ctx, name, pts, 0.5, **style("street"))
    if 11 <= z <= 16:
        # Route numbers every so many pixels along the A and B roads.
        spacing = {11: 260, 12: 320, 13: 380, 14: 420, 15: 480, 16: 520}[z]
        for name, kind, pts in W.ROADS:
            if kind not in ("a", "b"):
                continue
            p = frame.px(pts)
            seg = np.hypot(*(p[1:] - p[:-1]).T)
            total = seg.sum()
            for d in np.arange(spacing * 0.6, total, spacing):
                at = Labels._at(p, seg, d)
                if 20 < at[0] < frame.width - 20 and 20 < at[1] < frame.height - 20:
                    labels.shield(ctx, name, at, **style("shield-" + kind))
