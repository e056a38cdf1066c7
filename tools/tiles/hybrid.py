"""The aerial style with labels: fields, woods, roofs and the sea as seen from the air, the place
names and route numbers drawn over them."""

import math

import cairo
import numpy as np
from PIL import Image, ImageFilter

from tiles import noise
from tiles import paint as P
from tiles import world as W
from zarvello_site.maptiles import canvas as C

LAND = C.rgb("6f8045")
CROPS = [tuple(0.55 * c + 0.45 * l for c, l in zip(C.rgb(h), LAND))
         for h in ("6d8a40", "8c9c56", "b0a066", "85704f", "557238", "99a26e")]
WOOD = C.rgb("34502a")
HEDGE = C.rgb("3c5528")
TOWN = C.rgb("717a58")
GRASS = C.rgb("7f9d4f")
SAND = C.rgb("cdbb92")
ROCK = C.rgb("7c7568")
DEEP = np.array(C.rgb("173f50"), np.float32)
SHALLOW = np.array(C.rgb("2f6a72"), np.float32)
ASPHALT = {"a": C.rgb("807d77"), "b": C.rgb("85827b"), "minor": C.rgb("8f8b82"),
           "street": C.rgb("8a867e"), "track": C.rgb("a09677")}
STONE = C.rgb("a79d8b")
STONE_DARK = C.rgb("6f665a")
ROOFS = [C.rgb(h) for h in ("5f6367", "6e7176", "8a5a46", "7b4f40", "9a9388")]
WHITE = (1, 1, 1)
DARK_HALO = (0, 0, 0, 0.7)


def style(kind, z):
    base = dict(halo=DARK_HALO)
    sizes = {
        "castle": (C.by_zoom(z, {11: 10, 13: 12.5, 15: 15, 17: 17}), dict(family=P.SERIF, bold=True,
                                                                            colour=C.rgb("ffe9b8"))),
        "town": (C.by_zoom(z, {10: 12, 13: 15, 15: 17}), dict(bold=True)),
        "village": (C.by_zoom(z, {11: 10, 13: 12.5, 16: 15}), dict(bold=True)),
        "farm": (C.by_zoom(z, {13: 9, 16: 11}), dict(colour=C.rgb("f0f0f0"))),
        "bay": (C.by_zoom(z, {12: 11, 16: 14}), dict(italic=True, spacing=1.5, colour=C.rgb("cfe8f0"))),
        "sea": (C.by_zoom(z, {10: 13, 13: 16}), dict(italic=True, spacing=3.0, colour=C.rgb("cfe8f0"))),
        "lake": (C.by_zoom(z, {12: 10, 15: 13}), dict(italic=True, colour=C.rgb("cfe8f0"))),
        "water": (11, dict(italic=True, colour=C.rgb("cfe8f0"))),
        "cape": (C.by_zoom(z, {12: 10, 15: 12}), dict(italic=True)),
        "hill": (C.by_zoom(z, {13: 10, 16: 12}), dict(italic=True)),
        "height": (9, {}),
        "forest": (C.by_zoom(z, {11: 10, 14: 11, 16: 13}), dict(italic=True, colour=C.rgb("d8efc4"))),
        "poi": (C.by_zoom(z, {15: 10, 17: 12}), dict(italic=True)),
        "river": (C.by_zoom(z, {13: 9.5, 16: 12}), dict(colour=C.rgb("cfe8f0"))),
        "street": (C.by_zoom(z, {15: 9, 17: 11}), dict(italic=False)),
    }
    if kind == "hillmark":
        return dict(colour=WHITE)
    if kind == "shield-a":
        return dict(size=9, fill_colour=C.rgb("c4524a"), text_colour=WHITE, edge=C.rgb("f4d0c8"))
    if kind == "shield-b":
        return dict(size=8.5, fill_colour=C.rgb("f7c56b"), text_colour=C.rgb("3a2a10"),
                    edge=C.rgb("fff0c8"))
    size, extra = sizes[kind]
    out = dict(base, size=size, colour=WHITE)
    out.update(extra)
    return out


def surface_array(surface):
    surface.flush()
    h, w, stride = surface.get_height(), surface.get_width(), surface.get_stride()
    buf = np.frombuffer(surface.get_data(), dtype=np.uint8).reshape(h, stride)[:, :w * 4]
    return buf.reshape(h, w, 4)[:, :, 2::-1].astype(np.float32) / 255.0


def array_surface(rgb):
    h, w = rgb.shape[:2]
    surface = cairo.ImageSurface(cairo.FORMAT_RGB24, w, h)
    stride = surface.get_stride()
    data = np.zeros((h, stride), np.uint8)
    px = np.clip(np.round(rgb * 255), 0, 255).astype(np.uint8)
    bgrx = np.zeros((h, w, 4), np.uint8)
    bgrx[:, :, 0], bgrx[:, :, 1], bgrx[:, :, 2] = px[:, :, 2], px[:, :, 1], px[:, :, 0]
    data[:, :w * 4] = bgrx.reshape(h, w * 4)
    surface.get_data()[:] = data.tobytes()
    surface.mark_dirty()
    return surface


def mask(frame, draw):
    """An alpha mask of what draw(ctx) fills, as floats in [0, 1]."""
    surface = cairo.ImageSurface(cairo.FORMAT_A8, frame.width, frame.height)
    ctx = cairo.Context(surface)
    draw(ctx)
    surface.flush()
    stride = surface.get_stride()
    return np.frombuffer(surface.get_data(), np.uint8).reshape(frame.height, stride)[:, :frame.width] \
        .astype(np.float32) / 255.0


def blur(a, radius):
    if radius < 0.5:
        return a
    img = Image.fromarray((a * 255).astype(np.uint8), "L").filter(ImageFilter.GaussianBlur(radius))
    return np.asarray(img).astype(np.float32) / 255.0


def draw_ground(ctx, frame, z):
    ctx.set_source_rgb(*LAND)
    ctx.paint()
    for quad, kind, i, j in P.fields(frame):
        P.fill(ctx, frame, quad, CROPS[kind])
    if z >= 14:
        for quad, kind, i, j in P.fields(frame):
            P.stroke(ctx, frame, quad, HEDGE, max(1.0, 3.5 * frame.ppm), closed=True, alpha=0.85)
    for name, poly in W.WOODS:
        if P.visible(frame, poly):
            P.fill(ctx, frame, poly, WOOD)
    for belt in W.BELTS:
        P.fill(ctx, frame, belt, WOOD)
    for name, centre, poly, kind in W.TOWNS:
        if P.visible(frame, poly):
            P.fill(ctx, frame, poly, TOWN)
    if z >= 12:
        P.fill(ctx, frame, W.CASTLE_GROUNDS, GRASS)
        P.fill(ctx, frame, W.GARDEN, C.rgb("6f9345"))
        if z >= 15:
            g = W.GARDEN
            mid_x, mid_y = g[:, 0].mean(), g[:, 1].mean()
            P.stroke(ctx, frame, [(g[0][0], mid_y), (g[1][0], mid_y)], C.rgb("b9ab8a"), 2.5 * frame.ppm)
            P.stroke(ctx, frame, [(mid_x, g[0][1]), (mid_x, g[2][1])], C.rgb("b9ab8a"), 2.5 * frame.ppm)
            P.stroke(ctx, frame, g, STONE, max(1.0, 1.8 * frame.ppm), closed=True)
        P.fill(ctx, frame, W.ORCHARD, C.rgb("5f8a3c"))
    P.fill(ctx, frame, W.LOCH, C.rgb("2b4650"))
    P.stroke(ctx, frame, W.RIVER, C.rgb("36545a"), max(0.8, 22 * frame.ppm))
    if z >= 12:
        P.stroke(ctx, frame, W.BURN, C.rgb("36545a"), max(0.6, 8 * frame.ppm))
    P.stroke(ctx, frame, W.COAST, SAND, max(1.0, 16 * frame.ppm))
    for rock in W.SKERRIES:
        P.fill(ctx, frame, rock, ROCK)
    roads = sorted(W.ROADS, key=lambda r: P.ROAD_ORDER[r[1]])
    for name, kind, pts in roads:
        if not P.visible(frame, pts):
            continue
        metres = {"a": 9, "b": 7.5, "minor": 5, "street": 5, "track": 3}[kind]
        width = metres * frame.ppm
        if width < 0.5:
            continue
        P.stroke(ctx, frame, pts, ASPHALT[kind], max(0.8, width), alpha=min(1.0, width))
    if z >= 14:
        P.fill(ctx, frame, W.CAR_PARK, C.rgb("8f8b84"))
        for pier in (W.NORTH_PIER, W.SOUTH_PIER):
            P.stroke(ctx, frame, pier, STONE, max(1.5, 9 * frame.ppm), cap=cairo.LINE_CAP_SQUARE)
    draw_roofs(ctx, frame, z)
    draw_castle(ctx, frame, z)


def draw_roofs(ctx, frame, z):
    if z < 13:
        return
    houses = P.HOUSES + P.FARM_HOUSES + [(W.VISITOR_CENTRE, 0.1)]
    shadow = (2.5 * frame.ppm, 2.5 * frame.ppm)
    ctx.save()
    ctx.translate(*shadow)
    for outline, tone in houses:
        P.fill(ctx, frame, outline, (0.1, 0.12, 0.08), 0.45)
    ctx.restore()
    for outline, tone in houses:
        P.fill(ctx, frame, outline, ROOFS[int(tone * len(ROOFS)) % len(ROOFS)])
        if z >= 16:
            # The ridge: one slope lit, one in shade.
            c = outline.mean(axis=0)
            a, b = (outline[0] + outline[3]) / 2, (outline[1] + outline[2]) / 2
            half = np.array([outline[0], outline[1], b, a])
            P.fill(ctx, frame, half, (1, 1, 1), 0.12)


def draw_castle(ctx, frame, z):
    if z < 13:
        return
    ctx.save()
    ctx.translate(3.5 * frame.ppm, 3.5 * frame.ppm)
    P.stroke(ctx, frame, W.CASTLE_WALL, (0.05, 0.06, 0.04), max(1.5, 3.2 * frame.ppm), alpha=0.5, closed=True)
    for part in (W.KEEP, W.HALL, W.CHAPEL, W.KITCHENS):
        P.fill(ctx, frame, part, (0.05, 0.06, 0.04), 0.5)
    ctx.restore()
    P.fill(ctx, frame, W.CASTLE_WALL, C.rgb("8d9a5c"))
    P.stroke(ctx, frame, W.CASTLE_WALL, STONE, max(1.5, 3.2 * frame.ppm), closed=True)
    for part in (W.KEEP, W.HALL, W.CHAPEL, W.KITCHENS):
        P.fill(ctx, frame, part, STONE)
        if z >= 15:
            P.stroke(ctx, frame, part, STONE_DARK, 1.0, closed=True)
    r = max(1.5, 7 * frame.ppm)
    for t in W.CASTLE_TOWERS + [W.SEA_TOWER, W.GATEHOUSE]:
        at = frame.px([t])[0]
        ctx.arc(at[0] + 2 * frame.ppm, at[1] + 2 * frame.ppm, r, 0, 2 * math.pi)
        ctx.set_source_rgba(0.05, 0.06, 0.04, 0.5)
        ctx.fill()
        ctx.arc(at[0], at[1], r, 0, 2 * math.pi)
        ctx.set_source_rgb(*STONE)
        ctx.fill()
    if z >= 15:
        rng = np.random.RandomState(9)
        for k in range(40):
            a, d = rng.uniform(0, 2 * math.pi), rng.uniform(0, 45)
            c = np.array(W.plan(255, 815)) + (math.cos(a) * d * 1.1, math.sin(a) * d * 0.9)
            at = frame.px([c])[0]
            rr = rng.uniform(2.5, 3.5) * frame.ppm
            ctx.arc(at[0] + rr * 0.4, at[1] + rr * 0.4, rr, 0, 2 * math.pi)
            ctx.set_source_rgba(0.05, 0.08, 0.03, 0.5)
            ctx.fill()
            ctx.arc(at[0], at[1], rr, 0, 2 * math.pi)
            ctx.set_source_rgb(*C.rgb("3f6a2c"))
            ctx.fill()


def draw(frame):
    z = frame.z
    surface = cairo.ImageSurface(cairo.FORMAT_RGB24, frame.width, frame.height)
    ctx = C.new_context(surface)
    draw_ground(ctx, frame, z)
    rgb = surface_array(surface)

    xm, ym = frame.metres_grid()
    smallest = frame.mpp * 1.2
    grain = noise.fbm(xm, ym, 600, smallest, 1)
    rgb *= (0.8 + 0.4 * grain)[:, :, None]
    # Texture a few pixels across at every level: grass tufts, crop patches, gardens.
    fine = noise.fbm(xm, ym, max(8.0, 6 * frame.mpp), max(smallest, 3 * frame.mpp), 5, gain=0.6)
    rgb *= (0.93 + 0.14 * fine)[:, :, None]
    if z >= 15:
        # Crop rows: each field ploughed its own way.
        def ploughed(c):
            for quad, kind, i, j in P.fields(frame):
                if kind in (1, 2, 3):
                    P.fill(c, frame, quad, (1, 1, 1), alpha=((i * 7 + j * 3) % 8 + 1) / 9.0)
            c.set_operator(cairo.OPERATOR_CLEAR)
            for poly in [t[2] for t in W.TOWNS] + [p for _, p in W.WOODS] + [W.CASTLE_GROUNDS, W.SEA]:
                P.fill(c, frame, poly, (0, 0, 0))

        angle = mask(frame, ploughed)
        theta = angle * 9.0 * (math.pi / 8)
        rows = 0.5 + 0.5 * np.sin(2 * math.pi * (xm * np.cos(theta) + ym * np.sin(theta)) / 7.0)
        rgb *= np.where(angle > 0, 0.94 + 0.1 * rows, 1.0)[:, :, None]
    woods = mask(frame, lambda c: [P.fill(c, frame, poly, (1, 1, 1)) for _, poly in W.WOODS] +
                 [P.fill(c, frame, b, (1, 1, 1)) for b in W.BELTS])
    if woods.any():
        crowns = noise.fbm(xm, ym, 24, max(smallest, 1.5), 2, gain=0.7)
        rgb *= (1 - woods[:, :, None] * (0.45 - 0.9 * crowns[:, :, None] * 0.5))

    sea = mask(frame, lambda c: P.fill(c, frame, W.SEA, (1, 1, 1)))
    if sea.any():
        near = blur(1 - sea, min(40.0, 70 * frame.ppm))
        shallow = np.clip(near * 1.8, 0, 1)[:, :, None]
        waves = noise.fbm(xm * 1.0, ym * 3.0, 300, smallest, 3)[:, :, None]
        water = DEEP * (1 - shallow) + SHALLOW * shallow
        water = water * (0.9 + 0.2 * waves)
        rgb = rgb * (1 - sea[:, :, None]) + water * sea[:, :, None]
        if z >= 13:
            foam = mask(frame, lambda c: P.stroke(c, frame, W.COAST, (1, 1, 1), max(1.0, 5 * frame.ppm)))
            froth = noise.fbm(xm, ym, 40, smallest, 4)
            foam *= np.clip((froth - 0.35) * 2.5, 0, 1) * sea
            rgb = rgb * (1 - foam[:, :, None] * 0.7) + 0.92 * foam[:, :, None] * 0.7

    surface = array_surface(np.clip(rgb, 0, 1))
    ctx = C.new_context(surface)
    # Labels and the main roads over the picture, as hybrid maps show them.
    for name, kind, pts in W.ROADS:
        if kind in ("a", "b") and P.visible(frame, pts):
            P.stroke(ctx, frame, pts, C.rgb("f3d36b") if kind == "a" else C.rgb("f6e7a8"),
                     max(1.0, P.road_width(kind, z) * 0.45), alpha=0.75)
        elif kind == "minor" and z >= 14 and P.visible(frame, pts):
            P.stroke(ctx, frame, pts, (1, 1, 1), max(0.8, P.road_width(kind, z) * 0.3), alpha=0.5)
    labels = P.Labels(frame)
    P.place_labels(ctx, frame, labels, lambda kind: style(kind, z))
    return C.surface_rgb(surface)
