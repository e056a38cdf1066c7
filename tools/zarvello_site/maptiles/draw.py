"""Draws a zoom level of the map data with cairo, a block of tiles at a time.

Labels are placed once for the whole level (a label overlapping one placed before it is left
out) and then drawn into every block they touch, so a name cut by a tile edge runs on into the
next tile."""

import math

import cairo
import gi
import numpy as np

gi.require_version("Pango", "1.0")
gi.require_version("PangoCairo", "1.0")
gi.require_foreign("cairo")
from gi.repository import Pango, PangoCairo  # noqa: E402

from zarvello_site.maptiles import canvas as C  # noqa: E402
from zarvello_site.maptiles import style as S  # noqa: E402
from zarvello_site.maptiles.mercator import TILE

# Pixels around a block that are drawn too, so strokes and labels reaching in are whole.
MARGIN = 64


# A name measures the same wherever it stands, in every block.
_FONT_OPTIONS = C.unhinted_font_options()


def text_layout(ctx, text, size, bold=False, italic=False):
    """A name set with Pango, which shapes every script and falls back to other fonts for
    letters DejaVu Sans lacks."""
    layout = PangoCairo.create_layout(ctx)
    PangoCairo.context_set_font_options(layout.get_context(), _FONT_OPTIONS)
    font = Pango.FontDescription.from_string(S.SANS)
    font.set_absolute_size(size * Pango.SCALE)
    font.set_weight(Pango.Weight.BOLD if bold else Pango.Weight.NORMAL)
    font.set_style(Pango.Style.ITALIC if italic else Pango.Style.NORMAL)
    layout.set_font_description(font)
    layout.set_text(text, -1)
    return layout


def text_size(ctx, text, size, bold=False, italic=False):
    extents = text_layout(ctx, text, size, bold, italic).get_extents()[1]
    return extents.width / Pango.SCALE, extents.height / Pango.SCALE


class Label:
    """A placed name: its box in level pixels and how to draw it."""

    def __init__(self, text, box, at, angle, size, colour, halo, bold, italic):
        self.text, self.box, self.at, self.angle = text, box, at, angle
        self.size, self.colour, self.halo, self.bold, self.italic = size, colour, halo, bold, italic

    def draw(self, ctx):
        ctx.save()
        ctx.translate(*self.at)
        ctx.rotate(self.angle)
        layout = text_layout(ctx, self.text, self.size, self.bold, self.italic)
        extents = layout.get_extents()[1]
        ctx.new_path()
        ctx.move_to(-extents.width / Pango.SCALE / 2, -extents.height / Pango.SCALE / 2)
        PangoCairo.layout_path(ctx, layout)
        if self.halo:
            ctx.set_source_rgba(*self.halo)
            ctx.set_line_width(max(2.0, self.size * 0.25))
            ctx.set_line_join(cairo.LINE_JOIN_ROUND)
            ctx.stroke_preserve()
        ctx.set_source_rgb(*self.colour)
        ctx.fill()
        ctx.restore()


class Level:
    """One zoom level of one look: the data scaled to its pixels and its labels."""

    def __init__(self, data, z, tiles, look):
        self.z, self.look = z, look
        self.scale = 2 ** z
        self.x0, self.y0, self.x1, self.y1 = tiles
        self.data = data
        scratch = C.new_context(cairo.ImageSurface(cairo.FORMAT_RGB24, 1, 1))
        self.labels = self._place(scratch)

    # -------------------------------------------------------------- labels

    def _place(self, ctx):
        z, look = self.z, self.look
        boxes = []
        placed = []
        width, height = (self.x1 - self.x0 + 1) * TILE, (self.y1 - self.y0 + 1) * TILE
        ox, oy = self.x0 * TILE, self.y0 * TILE

        def free(box):
            x0, y0, x1, y1 = box
            if x1 < ox - MARGIN or y1 < oy - MARGIN or x0 > ox + width + MARGIN or y0 > oy + height + MARGIN:
                return False
            return all(not (x0 < b2 and b0 < x1 and y0 < b3 and b1 < y1) for b0, b1, b2, b3 in boxes)

        def straight(text, at, size, colour, bold=False, italic=False, halo=look.halo):
            w, h = text_size(ctx, text, size, bold, italic)
            box = (at[0] - w / 2 - 2, at[1] - h / 2 - 1, at[0] + w / 2 + 2, at[1] + h / 2 + 1)
            if free(box):
                boxes.append(box)
                placed.append(Label(text, box, at, 0.0, size, colour, halo, bold, italic))

        ranks = ["city", "town", "village", "suburb", "hamlet", "locality", "poi"]
        for f in sorted(self.data.places, key=lambda f: ranks.index(f.kind)):
            z0, z1, s0, s1, bold = S.PLACE_LABELS[f.kind]
            if not z0 <= z <= z1:
                continue
            size = s0 + (s1 - s0) * (z - z0) / max(1, z1 - z0)
            at = (f.anchor[0] * self.scale, f.anchor[1] * self.scale)
            italic = f.kind == "poi"
            straight(f.name, at, size, C.rgb("6b4a2a") if italic and not look.hybrid else look.text, bold, italic)

        size = S.road_label_size(z)
        for f in reversed(self.data.lines):
            if not f.name or z < S.ROAD_LABELS.get(f.kind, 99):
                continue
            water = f.kind in ("river", "stream")
            colour = look.water_text if water else look.text
            for part in f.parts:
                label = self._along(ctx, f.name, part * self.scale, size, colour, water, free)
                if label:
                    boxes.append(label.box)
                    placed.append(label)
                    break

        for f in self.data.areas:
            rule = S.AREA_LABELS.get(f.kind)
            if not f.name or not f.anchor or not rule or z < rule[0]:
                continue
            if look.hybrid and f.kind == "building":
                continue
            b = f.bbox
            if (b[2] - b[0]) * (b[3] - b[1]) * self.scale ** 2 < rule[1]:
                continue
            colour = {"water": look.water_text, "wood": look.wood_text}.get(f.kind, look.text)
            at = (f.anchor[0] * self.scale, f.anchor[1] * self.scale)
            straight(f.name, at, C.by_zoom(z, {13: 10, 16: 12, 18: 13}), colour, italic=f.kind != "building")
        return placed

    @staticmethod
    def _along(ctx, text, p, size, colour, italic, free):
        width, height = text_size(ctx, text, size, False, italic)
        seg = np.hypot(*(p[1:] - p[:-1]).T)
        total = float(seg.sum())
        if total < width * 1.4:
            return None
        cum = np.concatenate([[0.0], np.cumsum(seg)])

        def at(d):
            k = int(min(len(seg) - 1, max(0, np.searchsorted(cum, d) - 1)))
            f = (d - cum[k]) / seg[k] if seg[k] > 0 else 0.0
            return p[k] + (p[k + 1] - p[k]) * f

        a, b = at(total / 2 - width / 2), at(total / 2 + width / 2)
        mid = (a + b) / 2
        # Only fairly straight stretches: the text is laid on one line.
        if np.hypot(*(b - a)) < width * 0.9:
            return None
        angle = math.atan2(b[1] - a[1], b[0] - a[0])
        if angle > math.pi / 2 or angle < -math.pi / 2:
            angle += math.pi
        r = width / 2 + 2
        c, s = abs(math.cos(angle)), abs(math.sin(angle))
        hw, hh = r * c + height / 2 * s, r * s + height / 2 * c
        box = (mid[0] - hw, mid[1] - hh, mid[0] + hw, mid[1] + hh)
        if not free(box):
            return None
        # Names of water stand on their own; road names get a halo against the roads' colour.
        halo = None if italic else (0, 0, 0, 0.6) if colour == (1, 1, 1) else S.HALO
        return Label(text, box, (float(mid[0]), float(mid[1])), angle, size, colour, halo, False, italic)

    # -------------------------------------------------------------- geometry

    def _visible(self, f, window):
        x0, y0, x1, y1 = window
        b = f.bbox
        s = self.scale
        return b[2] * s >= x0 and b[0] * s <= x1 and b[3] * s >= y0 and b[1] * s <= y1

    def _path(self, ctx, parts, closed):
        for p in parts:
            q = p * self.scale
            ctx.move_to(*q[0])
            for x, y in q[1:]:
                ctx.line_to(x, y)
            if closed:
                ctx.close_path()

    def draw(self, ctx, window, background=None):
        """Draws the level pixels of `window` (x0, y0, x1, y1); ctx is already translated to them.
        `background`: a cairo surface to lay under everything (the aerial picture), or None."""
        z, look = self.z, self.look
        if background is not None:
            ctx.set_source_surface(background, window[0], window[1])
            ctx.paint()
        else:
            ctx.set_source_rgb(*S.LAND)
            ctx.paint()
        reach = (window[0] - MARGIN, window[1] - MARGIN, window[2] + MARGIN, window[3] + MARGIN)
        ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        if not look.hybrid:
            for f in self.data.areas:
                if z < S.AREA_FROM.get(f.kind, 0) or not self._visible(f, reach):
                    continue
                self._path(ctx, f.parts, True)
                ctx.set_source_rgb(*S.AREA_FILL[f.kind])
                edge = S.AREA_EDGE.get(f.kind)
                if edge and z >= 15:
                    ctx.fill_preserve()
                    ctx.set_source_rgb(*edge)
                    ctx.set_line_width(0.8)
                    ctx.stroke()
                else:
                    ctx.fill()
        lines = [f for f in self.data.lines if z >= S.LINE_FROM[f.kind] and self._visible(f, reach)]
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        for f in lines:
            if f.kind in ("river", "stream"):
                self._stroke(ctx, f, S.WATERWAY, S.line_width(f.kind, z))
        # Road edges first, so crossing roads join; then the fills, the major roads last.
        for f in lines:
            wide = S.casing(f.kind, z)
            if wide:
                self._stroke(ctx, f, S.ROAD_EDGE[f.kind], S.line_width(f.kind, z) + wide, look.road_alpha)
        for f in lines:
            if f.kind in ("river", "stream"):
                continue
            width = S.line_width(f.kind, z)
            if f.kind == "rail":
                self._stroke(ctx, f, S.ROAD_FILL["rail"], width, look.road_alpha)
                if z >= 14:
                    self._stroke(ctx, f, (1, 1, 1), width * 0.5, look.road_alpha, dash=[width * 4, width * 4])
                continue
            self._stroke(ctx, f, S.ROAD_FILL[f.kind], width, look.road_alpha, dash=S.DASH.get(f.kind))
        for label in self.labels:
            b = label.box
            if b[2] >= reach[0] and b[0] <= reach[2] and b[3] >= reach[1] and b[1] <= reach[3]:
                label.draw(ctx)

    def _stroke(self, ctx, f, colour, width, alpha=1.0, dash=None):
        if width <= 0:
            return
        self._path(ctx, f.parts, False)
        ctx.set_source_rgba(*colour, alpha)
        ctx.set_line_width(width)
        if dash:
            ctx.set_dash(dash)
            ctx.set_line_cap(cairo.LINE_CAP_BUTT)
        ctx.stroke()
        if dash:
            ctx.set_dash([])
            ctx.set_line_cap(cairo.LINE_CAP_ROUND)
