"""The cairo canvas both map painters draw on (the site's tiles and the demo's): colours from hex,
sizes by zoom, a context whose text measures alike in every tile, its pixels as RGB, and a tile's
bytes."""

import io

import cairo
import numpy as np
from PIL import Image


def rgb(hexcode):
    h = hexcode.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def by_zoom(z, table):
    """Linear between the zoom levels of the table, held at its ends."""
    keys = sorted(table)
    if z <= keys[0]:
        return table[keys[0]]
    if z >= keys[-1]:
        return table[keys[-1]]
    for a, b in zip(keys, keys[1:]):
        if a <= z <= b:
            t = (z - a) / (b - a)
            return table[a] + (table[b] - table[a]) * t
    return table[keys[-1]]


def unhinted_font_options():
    """Metrics without hinting: a name measures the same wherever it stands, so a label cut by a
    tile edge runs on into the next tile."""
    fo = cairo.FontOptions()
    fo.set_hint_metrics(cairo.HINT_METRICS_OFF)
    fo.set_hint_style(cairo.HINT_STYLE_NONE)
    fo.set_antialias(cairo.ANTIALIAS_GRAY)
    return fo


def new_context(surface):
    ctx = cairo.Context(surface)
    ctx.set_font_options(unhinted_font_options())
    return ctx


def surface_rgb(surface):
    """The pixels of an RGB24 or ARGB32 surface as a height x width x 3 array."""
    surface.flush()
    h, w, stride = surface.get_height(), surface.get_width(), surface.get_stride()
    buf = np.frombuffer(surface.get_data(), dtype=np.uint8).reshape(h, stride)[:, :w * 4]
    return np.ascontiguousarray(buf.reshape(h, w, 4)[:, :, 2::-1])


def encode(rgb, fmt, colours, quantize, quality, **jpeg):
    """A tile as PNG in a palette of `colours` (`quantize` names how it is chosen), or as JPEG."""
    out = io.BytesIO()
    img = Image.fromarray(rgb, "RGB")
    if fmt == "png":
        # Flat colours: a palette keeps the files small without a visible change.
        img = img.quantize(colors=colours, method=quantize, dither=Image.Dither.NONE)
        img.save(out, "PNG", optimize=True)
    else:
        img.save(out, "JPEG", quality=quality, optimize=True, **jpeg)
    return out.getvalue()
