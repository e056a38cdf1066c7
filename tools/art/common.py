"""Palette, fonts and small drawing helpers shared by the art generators.

Every image is drawn in points and rendered twice: at scale 1 (the file the app names) and at
scale 2 (the same name with "@2x" before the extension). Drawing code only ever sees points.
"""

import colorsys
import math
import os
import sys

import cairo
import numpy as np
from PIL import Image


# The style the art is drawn in: the demo's own (None), or a recolouring of it (see use_style).
_TONE = [None]


def tone(c):
    """A colour (r, g, b[, a]) as the current style shows it."""
    return c if _TONE[0] is None else _TONE[0](c[:3]) + tuple(c[3:])


def hexrgb(h, a=None):
    h = h.lstrip("#")
    c = tone(tuple(int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4)))
    return c if a is None else c + (a,)


# Palette: deep ink and slate, warm parchment gold, weathered stone, a heraldic red and the sea.
PALETTE = {
    "INK": "141b26", "INK2": "1d2634", "SLATE": "2a3546", "SLATE2": "3a4a60", "SLATE3": "56677f",
    "GOLD_DARK": "8a6a2c", "GOLD": "c99a45", "GOLD_LIGHT": "f0d592", "PARCHMENT": "f3e6c4",
    "PARCHMENT_DARK": "d9c69a", "STONE": "a39a88", "STONE_DARK": "5f584c", "CRIMSON": "8e2d27", "SEA": "2c6273",
}
INK = INK2 = SLATE = SLATE2 = SLATE3 = GOLD_DARK = GOLD = GOLD_LIGHT = PARCHMENT = PARCHMENT_DARK = None
STONE = STONE_DARK = CRIMSON = SEA = None
WHITE = (1.0, 1.0, 1.0)

DISPLAY = "P052"          # classical serif for titles and button labels
SANS = "DejaVu Sans"      # small print and captions
SERIF = "DejaVu Serif"
MONOGRAM = None           # the mark in place of the demo's crest: None for the crest, else letters


def _set_palette():
    globals().update({name: hexrgb(value) for name, value in PALETTE.items()})


_set_palette()


class Style:
    """A look for a new site, made from the demo's drawing code: its slate turned to `base`
    (hue in degrees, saturation kept to `base_sat` of the slate's), its gold to `accent`, its
    parchment to a near-white; titles in `display`; a monogram in place of the crest."""

    def __init__(self, base=(210, 0.18), accent=(170, 0.42), paper=(40, 0.18), display="DejaVu Sans"):
        self.base, self.accent, self.paper, self.display = base, accent, paper, display

    def __call__(self, c):
        h, l, s = colorsys.rgb_to_hls(*c)
        deg = h * 360
        if s < 0.12 or l < 0.04 or l > 0.985:
            return tuple(c)  # greys, black and white stay
        if 170 <= deg <= 260:
            hue, sat = self.base
            s = s * sat / 0.35
        elif l > 0.8:
            hue, sat = self.paper
            s = s * sat / 0.7
        elif deg < 70 or deg > 330:
            hue, sat = self.accent
            s = min(1.0, s * sat / 0.5)
        else:
            return tuple(c)
        return colorsys.hls_to_rgb((hue % 360) / 360.0, l, min(1.0, s))


NEUTRAL = Style()


def use_style(style, monogram=None):
    """Draws from now on in `style` (None: the demo's own look), with `monogram` for the crest."""
    global DISPLAY, MONOGRAM
    _TONE[0] = style
    DISPLAY = style.display if style else "P052"
    MONOGRAM = monogram if style else None
    _set_palette()

SCALES = (1, 2)


def out_dir():
    if len(sys.argv) < 2:
        sys.exit("usage: %s OUTPUT_DIR" % sys.argv[0])
    d = sys.argv[1]
    os.makedirs(d, exist_ok=True)
    return d


def variant_name(name, scale):
    if scale == 1:
        return name
    stem, ext = os.path.splitext(name)
    return "%s@%dx%s" % (stem, scale, ext)


# ---------------------------------------------------------------- surfaces and files

def new_context(w, h, s):
    """A transparent surface of w x h points at scale s, and a context that draws in points."""
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, int(round(w * s)), int(round(h * s)))
    ctx = cairo.Context(surf)
    ctx.scale(s, s)
    fo = cairo.FontOptions()
    fo.set_hint_metrics(cairo.HINT_METRICS_OFF)
    fo.set_hint_style(cairo.HINT_STYLE_NONE)
    fo.set_antialias(cairo.ANTIALIAS_GRAY)
    ctx.set_font_options(fo)
    return surf, ctx


def surface_to_rgba(surf):
    """Straight (not premultiplied) RGBA uint8 array of a cairo ARGB32 surface."""
    surf.flush()
    h, w, stride = surf.get_height(), surf.get_width(), surf.get_stride()
    buf = np.frombuffer(surf.get_data(), dtype=np.uint8).reshape(h, stride)[:, :w * 4]
    bgra = buf.reshape(h, w, 4).astype(np.float32)
    a = bgra[:, :, 3:4]
    rgb = bgra[:, :, 2::-1]
    safe = np.where(a > 0, a, 1.0)
    rgb = np.where(a > 0, rgb * 255.0 / safe, 0.0)
    out = np.concatenate([rgb, a], axis=2)
    return np.clip(np.round(out), 0, 255).astype(np.uint8)


def premul_to_surface(arr):
    """cairo surface from a float premultiplied RGBA array in [0, 1] (h, w, 4)."""
    h, w = arr.shape[:2]
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    stride = surf.get_stride()
    data = np.zeros((h, stride), dtype=np.uint8)
    px = np.clip(np.round(arr * 255.0), 0, 255).astype(np.uint8)
    bgra = np.empty((h, w, 4), dtype=np.uint8)
    bgra[:, :, 0] = px[:, :, 2]
    bgra[:, :, 1] = px[:, :, 1]
    bgra[:, :, 2] = px[:, :, 0]
    bgra[:, :, 3] = px[:, :, 3]
    data[:, :w * 4] = bgra.reshape(h, w * 4)
    surf.get_data()[:] = data.tobytes()
    surf.mark_dirty()
    return surf


def rgb_to_surface(rgb):
    """cairo surface from a float RGB array in [0, 1] (opaque)."""
    h, w = rgb.shape[:2]
    return premul_to_surface(np.concatenate([rgb, np.ones((h, w, 1), np.float32)], axis=2))


def surface_to_premul(surf):
    surf.flush()
    h, w, stride = surf.get_height(), surf.get_width(), surf.get_stride()
    buf = np.frombuffer(surf.get_data(), dtype=np.uint8).reshape(h, stride)[:, :w * 4]
    bgra = buf.reshape(h, w, 4).astype(np.float32) / 255.0
    return np.stack([bgra[:, :, 2], bgra[:, :, 1], bgra[:, :, 0], bgra[:, :, 3]], axis=2)


def save_rgba(rgba, path, jpeg_quality=90):
    img = Image.fromarray(rgba, "RGBA")
    if path.lower().endswith(".jpg"):
        img.convert("RGB").save(path, "JPEG", quality=jpeg_quality, optimize=True)
        return
    if rgba[:, :, 3].min() == 255:
        img = img.convert("RGB")
    img.save(path, "PNG", optimize=True)


def save_surface(surf, path, jpeg_quality=90):
    save_rgba(surface_to_rgba(surf), path, jpeg_quality)


def render(outdir, name, w, h, draw, jpeg_quality=90):
    """Renders draw(ctx, w, h, s) at every scale and saves name and its @2x variant."""
    for s in SCALES:
        surf, ctx = new_context(w, h, s)
        draw(ctx, w, h, s)
        save_surface(surf, os.path.join(outdir, variant_name(name, s)), jpeg_quality)


def paint_pixels(ctx, surf_or_rgb, x, y, s, alpha=1.0):
    """Paints a pixel image made for scale s at (x, y) points."""
    src = surf_or_rgb if isinstance(surf_or_rgb, cairo.ImageSurface) else rgb_to_surface(surf_or_rgb)
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(1.0 / s, 1.0 / s)
    ctx.set_source_surface(src, 0, 0)
    ctx.get_source().set_filter(cairo.FILTER_GOOD)
    ctx.paint_with_alpha(alpha)
    ctx.restore()


def resample(rgb, w, h):
    """Resizes a float RGB(A) array with Lanczos (used to derive smaller renders from big ones)."""
    chans = [Image.fromarray(rgb[:, :, i].astype(np.float32), "F").resize((w, h), Image.LANCZOS)
             for i in range(rgb.shape[2])]
    return np.clip(np.stack([np.asarray(c) for c in chans], axis=2), 0.0, 1.0)


# ---------------------------------------------------------------- noise

def value_noise(w, h, s, cell, seed):
    """Smooth noise in [0, 1], shape (h*s, w*s); features of `cell` points, same look at every scale."""
    rng = np.random.RandomState(seed)
    gw, gh = int(math.ceil(w / cell)) + 4, int(math.ceil(h / cell)) + 4
    grid = rng.rand(gh, gw).astype(np.float32)
    img = Image.fromarray(grid, "F").resize((int(round(gw * cell * s)), int(round(gh * cell * s))), Image.BICUBIC)
    a = np.asarray(img)
    off = int(round(1.5 * cell * s))
    return np.clip(a[off:off + int(round(h * s)), off:off + int(round(w * s))], 0.0, 1.0)


def fbm(w, h, s, cell, seed, octaves=4, gain=0.5):
    total, amp, norm = None, 1.0, 0.0
    for o in range(octaves):
        n = value_noise(w, h, s, max(cell / (2 ** o), 0.75 / s), seed * 31 + o * 7)
        total = n * amp if total is None else total + n * amp
        norm += amp
        amp *= gain
    return total / norm


def fbm_1d(n, cell, seed, octaves=5):
    """1-D fractal noise of n samples, in [0, 1]."""
    rng = np.random.RandomState(seed)
    out = np.zeros(n, np.float64)
    amp, norm = 1.0, 0.0
    x = np.arange(n, dtype=np.float64)
    for o in range(octaves):
        c = max(cell / (2 ** o), 1.0)
        pts = rng.rand(int(n / c) + 4)
        t = x / c
        i = np.floor(t).astype(int)
        f = t - i
        f = f * f * (3 - 2 * f)
        out += amp * (pts[i] * (1 - f) + pts[i + 1] * f)
        norm += amp
        amp *= 0.5
    return out / norm


# ---------------------------------------------------------------- shapes

def rounded_rect(ctx, x, y, w, h, r):
    r = min(r, w / 2.0, h / 2.0)
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def _with_stops(g, stops):
    for t, c in stops:
        if len(c) == 3:
            g.add_color_stop_rgb(t, *c)
        else:
            g.add_color_stop_rgba(t, *c)
    return g


def vgrad(y0, y1, stops):
    """Vertical linear gradient; stops are (t, (r, g, b[, a]))."""
    return _with_stops(cairo.LinearGradient(0, y0, 0, y1), stops)


def hgrad(x0, x1, stops):
    """Horizontal linear gradient; stops as for vgrad."""
    return _with_stops(cairo.LinearGradient(x0, 0, x1, 0), stops)


def gold_metal(y0, y1, bright=1.0):
    """Vertical metallic gold: light top, deep middle band, warm reflected light below."""
    def k(c):
        return tuple(min(1.0, v * bright) for v in c)
    return vgrad(y0, y1, [(0.0, k(hexrgb("fbe7a8"))), (0.42, k(hexrgb("d9a955"))),
                           (0.55, k(hexrgb("a87a32"))), (1.0, k(hexrgb("e2b866")))])


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def shade(c, f):
    return tuple(max(0.0, min(1.0, v * f)) for v in c)


# ---------------------------------------------------------------- text

def font(ctx, size, family=None, bold=False, italic=False):
    ctx.select_font_face(family or DISPLAY, cairo.FONT_SLANT_ITALIC if italic else cairo.FONT_SLANT_NORMAL,
                         cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)


def text_width(ctx, text, tracking=0.0):
    if tracking == 0.0:
        return ctx.text_extents(text).x_advance
    return sum(ctx.text_extents(ch).x_advance for ch in text) + tracking * (len(text) - 1)


def text_path(ctx, text, x, y, tracking=0.0):
    if tracking == 0.0:
        ctx.move_to(x, y)
        ctx.text_path(text)
        return
    for ch in text:
        ctx.move_to(x, y)
        ctx.text_path(ch)
        x += ctx.text_extents(ch).x_advance + tracking


def fit_font(ctx, text, size, width, family=None, bold=True, smallest=9.0, tracking=0.0):
    """Selects the largest font up to `size` in which `text` is at most `width` wide, and returns the
    text, cut with an ellipsis when even the smallest size is too wide."""
    while size > smallest:
        font(ctx, size, family, bold=bold)
        if text_width(ctx, text, tracking) <= width:
            return text
        size = max(smallest, size * 0.94)
    font(ctx, smallest, family, bold=bold)
    if text_width(ctx, text, tracking) <= width:
        return text
    while len(text) > 1 and text_width(ctx, text + "\u2026", tracking) > width:
        text = text[:-1]
    return text.rstrip(" ,;:-") + "\u2026"


def fit_two_lines(ctx, text, size, width, family=None, bold=True, smallest=9.0):
    """The text on one line at the largest size up to `size` that fits `width`, or, where that would be
    under two thirds of `size`, on two lines split between words; returns (lines, size chosen)."""
    one = fit_font(ctx, text, size, width, family, bold, smallest=size * 2 / 3)
    if not one.endswith("\u2026") and ctx.get_font_matrix().xx > size * 2 / 3 + 0.01 or " " not in text:
        return [fit_font(ctx, text, size, width, family, bold, smallest)], ctx.get_font_matrix().xx
    words = text.split()
    k = min(range(1, len(words)), key=lambda k: max(len(" ".join(words[:k])), len(" ".join(words[k:]))))
    halves = [" ".join(words[:k]), " ".join(words[k:])]
    wider = max(halves, key=lambda h: (font(ctx, size, family, bold=bold), text_width(ctx, h))[1])
    fit_font(ctx, wider, size * 0.8, width, family, bold, smallest)
    chosen = ctx.get_font_matrix().xx
    return [fit_font(ctx, h, chosen, width, family, bold, smallest) for h in halves], chosen


def text_at(ctx, text, x, y, align="left", tracking=0.0):
    """Adds the text outline to the path; align is left, center or right of x; y is the baseline."""
    w = text_width(ctx, text, tracking)
    if align == "center":
        x -= w / 2.0
    elif align == "right":
        x -= w
    text_path(ctx, text, x, y, tracking)
    return w


def cap_height(ctx):
    return -ctx.text_extents("H").y_bearing


def engraved(ctx, text, x, y, fill, align="center", tracking=0.0, shadow=(0, 0, 0, 0.55),
             highlight=None, dy=1.0):
    """Text with a soft drop shadow (and optional highlight above): reads on any background."""
    if shadow:
        ctx.set_source_rgba(*shadow)
        text_at(ctx, text, x, y + dy, align, tracking)
        ctx.fill()
    if highlight:
        ctx.set_source_rgba(*highlight)
        text_at(ctx, text, x, y - 0.6, align, tracking)
        ctx.fill()
    ctx.set_source(fill) if isinstance(fill, cairo.Pattern) else ctx.set_source_rgba(*(fill + (1.0,) if len(fill) == 3 else fill))
    text_at(ctx, text, x, y, align, tracking)
    ctx.fill()


def soft_shadow(ctx, s, draw_path, blur=3.0, alpha=0.5, dx=0.0, dy=1.5, color=(0, 0, 0)):
    """Blurred shadow of a path: rendered to a scratch surface, blurred in pixels, painted back."""
    from PIL import ImageFilter
    m = ctx.get_matrix()
    surf = ctx.get_target()
    w, h = surf.get_width(), surf.get_height()
    scratch = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    c2 = cairo.Context(scratch)
    c2.set_matrix(m)
    c2.translate(dx, dy)
    draw_path(c2)
    c2.set_source_rgba(color[0], color[1], color[2], 1.0)
    c2.fill()
    a = surface_to_premul(scratch)[:, :, 3]
    img = Image.fromarray((a * 255).astype(np.uint8), "L").filter(ImageFilter.GaussianBlur(blur * s))
    a = np.asarray(img).astype(np.float32) / 255.0 * alpha
    arr = np.stack([a * color[0], a * color[1], a * color[2], a], axis=2)
    ctx.save()
    ctx.identity_matrix()
    ctx.set_source_surface(premul_to_surface(arr), 0, 0)
    ctx.paint()
    ctx.restore()


def noise_overlay(ctx, w, h, s, cell, seed, strength, octaves=4, light=(1, 1, 1), dark=(0, 0, 0), mask=None):
    """Adds subtle texture over what is drawn: light and dark flecks with alpha = strength."""
    n = fbm(w, h, s, cell, seed, octaves)
    n = (n - n.mean()) / (n.std() + 1e-6)
    pos = np.clip(n, 0, 3) / 3.0 * strength
    neg = np.clip(-n, 0, 3) / 3.0 * strength
    if mask is not None:
        pos = pos * mask
        neg = neg * mask
    arr = np.stack([pos * light[0] + neg * dark[0], pos * light[1] + neg * dark[1],
                    pos * light[2] + neg * dark[2], pos + neg], axis=2).astype(np.float32)
    ctx.save()
    ctx.identity_matrix()
    ctx.set_operator(cairo.OPERATOR_ATOP)  # texture only what is already painted
    ctx.set_source_surface(premul_to_surface(arr), 0, 0)
    ctx.paint()
    ctx.restore()
