"""The standard style: a street map in quiet colours, like the usual web maps."""

import math

import cairo
import numpy as np

from tiles import paint as P
from tiles import world as W
from zarvello_site.maptiles import canvas as C

LAND = C.rgb("f1efe6")
FARMLAND = C.rgb("eef0d9")
WOOD = C.rgb("c4dcad")
WOOD_EDGE = C.rgb("a9c793")
URBAN = C.rgb("e3ddd6")
GROUNDS = C.rgb("ece3cf")
GARDEN = C.rgb("cfe7b2")
WATER = C.rgb("aad3df")
WATER_EDGE = C.rgb("8fbfd0")
SAND = C.rgb("f3e6c0")
ROCK = C.rgb("d9d3c8")
PIER = C.rgb("c8c2b8")
BUILDING = C.rgb("d9d0c9")
BUILDING_EDGE = C.rgb("c1b4a8")
STONE = C.rgb("c9b896")
STONE_EDGE = C.rgb("8c7757")
ROAD_FILL = {"a": C.rgb("ef9d8f"), "b": C.rgb("fcd6a4"), "minor": C.rgb("ffffff"),
             "street": C.rgb("ffffff"), "track": C.rgb("a87e5f")}
ROAD_EDGE = {"a": C.rgb("c46b5a"), "b": C.rgb("c9a05d"), "minor": C.rgb("c2bbb2"),
             "street": C.rgb("c9c2b9")}
TEXT = C.rgb("333333")
HALO = (1, 1, 1, 0.85)


def style(kind, z):
    big = z >= 14
    table = {
        "castle": dict(size=C.by_zoom(z, {11: 10, 13: 12.5, 15: 15, 17: 17}), colour=C.rgb("7b3f1d"),
                       halo=HALO, family=P.SERIF, bold=True),
        "town": dict(size=C.by_zoom(z, {10: 12, 13: 15, 15: 17}), colour=TEXT, halo=HALO, bold=True),
        "village": dict(size=C.by_zoom(z, {11: 10, 13: 12.5, 16: 15}), colour=TEXT, halo=HALO, bold=True),
        "farm": dict(size=C.by_zoom(z, {13: 9, 16: 11}), colour=C.rgb("555555"), halo=HALO),
        "bay": dict(size=C.by_zoom(z, {12: 11, 16: 14}), colour=C.rgb("3f7ea0"), halo=None, italic=True,
                    spacing=1.5),
        "sea": dict(size=C.by_zoom(z, {10: 13, 13: 16}), colour=C.rgb("4a8bb0"), halo=None, italic=True,
                    spacing=3.0),
        "lake": dict(size=C.by_zoom(z, {12: 10, 15: 13}), colour=C.rgb("3f7ea0"), halo=None, italic=True),
        "water": dict(size=11, colour=C.rgb("3f7ea0"), halo=None, italic=True),
        "cape": dict(size=C.by_zoom(z, {12: 10, 15: 12}), colour=C.rgb("5a4a3a"), halo=HALO, italic=True),
        "hill": dict(size=C.by_zoom(z, {13: 10, 16: 12}), colour=C.rgb("6a5a40"), halo=HALO, italic=True),
        "height": dict(size=9, colour=C.rgb("6a5a40"), halo=HALO),
        "hillmark": dict(colour=C.rgb("8a6a40")),
        "forest": dict(size=C.by_zoom(z, {11: 10, 14: 11, 16: 13}), colour=C.rgb("4d7a3a"), halo=None,
                       italic=True),
        "poi": dict(size=C.by_zoom(z, {15: 10, 17: 12}), colour=C.rgb("6b4a2a"), halo=HALO, italic=True),
        "river": dict(size=C.by_zoom(z, {13: 9.5, 16: 12}), colour=C.rgb("3f7ea0"), halo=(1, 1, 1, 0.6)),
        "street": dict(size=C.by_zoom(z, {15: 9, 17: 11}), colour=C.rgb("444444"), halo=HALO, italic=False),
        "shield-a": dict(size=8.5 if not big else 9.5, fill_colour=C.rgb("c4524a"), text_colour=(1, 1, 1),
                         edge=C.rgb("8e2f28")),
        "shield-b": dict(size=8 if not big else 9, fill_colour=C.rgb("f7c56b"), text_colour=C.rgb("3a2a10"),
                         edge=C.rgb("a57a2a")),
    }
    return dict(table[kind])


def draw_roads(ctx, frame, z, fills, edges, minor_alpha=1.0):
    roads = sorted(W.ROADS, key=lambda r: P.ROAD_ORDER[r[1]])
    visible = [r for r in roads if P.visible(frame, r[2]) and P.road_width(r[1], z) > 0]
    for name, kind, pts in visible:
        if kind in edges and P.road_width(kind, z) >= 1.6:
            P.stroke(ctx, frame, pts, edges[kind], P.road_width(kind, z) + (1.6 if z >= 14 else 1.0))
    for name, kind, pts in visible:
        w = P.road_width(kind, z)
        if kind == "track":
            P.stroke(ctx, frame, pts, fills[kind], w, dash=[w * 2.5, w * 1.5], cap=cairo.LINE_CAP_BUTT)
        else:
            P.stroke(ctx, frame, pts, fills[kind], w, alpha=minor_alpha if kind in ("minor", "street") else 1.0)


def draw(frame):
    z = frame.z
    surface = cairo.ImageSurface(cairo.FORMAT_RGB24, frame.width, frame.height)
    ctx = C.new_context(surface)
    ctx.set_source_rgb(*LAND)
    ctx.paint()
    for name, poly in W.WOODS:
        if P.visible(frame, poly):
            P.fill(ctx, frame, poly, WOOD)
            if z >= 14:
                P.stroke(ctx, frame, poly, WOOD_EDGE, 0.8, closed=True)
    for belt in W.BELTS:
        P.fill(ctx, frame, belt, WOOD)
    for name, centre, poly, kind in W.TOWNS:
        if P.visible(frame, poly):
            P.fill(ctx, frame, poly, URBAN)
    if z >= 13:
        P.fill(ctx, frame, W.CASTLE_GROUNDS, GROUNDS)
        P.fill(ctx, frame, W.ORCHARD, GARDEN)
    # Water.
    P.fill(ctx, frame, W.LOCH, WATER)
    river_w = max(1.0 if z >= 11 else 0.6, 22 * frame.ppm)
    P.stroke(ctx, frame, W.RIVER, WATER, river_w)
    if z >= 12:
        P.stroke(ctx, frame, W.BURN, WATER, max(0.8, 8 * frame.ppm))
    if z >= 14:
        P.stroke(ctx, frame, W.COAST, SAND, max(2.0, 14 * frame.ppm))
    P.fill(ctx, frame, W.SEA, WATER)
    P.stroke(ctx, frame, W.COAST, WATER_EDGE, 0.8 if z < 15 else 1.2)
    for rock in W.SKERRIES:
        P.fill(ctx, frame, rock, ROCK)
    if z >= 14:
        for pier in (W.NORTH_PIER, W.SOUTH_PIER):
            P.stroke(ctx, frame, pier, PIER, max(1.5, 9 * frame.ppm), cap=cairo.LINE_CAP_SQUARE)
    if z >= 15:
        # Cliff ticks along the castle's stretch of coast.
        c = W.COAST
        sel = [k for k in range(1, len(c)) if -250 < c[k][1] < 1300]
        for k in sel[::2]:
            a, b = c[k - 1], c[k]
            d = b - a
            n = np.array([-d[1], d[0]]) / (np.hypot(*d) + 1e-9)
            p = frame.px([a, a - n * 9])
            ctx.move_to(*p[0])
            ctx.line_to(*p[1])
        ctx.set_source_rgb(*C.rgb("a99d88"))
        ctx.set_line_width(0.8)
        ctx.stroke()
    if z >= 15:
        for name, pts in W.FOOTPATHS:
            P.stroke(ctx, frame, pts, C.rgb("e3795f"), 1.3, dash=[3, 2.5], cap=cairo.LINE_CAP_BUTT)
    draw_roads(ctx, frame, z, ROAD_FILL, ROAD_EDGE)
    if z >= 14:
        P.fill(ctx, frame, W.CAR_PARK, C.rgb("e6e0d8"))
        P.stroke(ctx, frame, W.CAR_PARK, BUILDING_EDGE, 0.7, closed=True)
    # Buildings.
    if z >= 14:
        for outline, tone in P.HOUSES + P.FARM_HOUSES:
            P.fill(ctx, frame, outline, BUILDING)
            if z >= 16:
                P.stroke(ctx, frame, outline, BUILDING_EDGE, 0.6, closed=True)
        P.fill(ctx, frame, W.VISITOR_CENTRE, BUILDING)
    elif z >= 12:
        for outline, tone in P.FARM_HOUSES:
            P.fill(ctx, frame, outline, BUILDING_EDGE)
    draw_castle(ctx, frame, z)
    if z >= 14:
        # Car park sign.
        at = frame.px([W.plan(80, 528)])[0]
        r = C.by_zoom(z, {14: 5, 17: 8})
        P._round_rect(ctx, at[0] - r, at[1] - r, 2 * r, 2 * r, r * 0.3)
        ctx.set_source_rgb(*C.rgb("3b78c2"))
        ctx.fill()
        ctx.select_font_face(P.SANS, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
        ctx.set_font_size(r * 1.5)
        ext = ctx.text_extents("P")
        ctx.move_to(at[0] - ext.x_advance / 2, at[1] + r * 0.55)
        ctx.set_source_rgb(1, 1, 1)
        ctx.show_text("P")
    if z >= 15:
        at = frame.px([W.LIGHTHOUSE])[0]
        ctx.arc(at[0], at[1], 4, 0, 2 * math.pi)
        ctx.set_source_rgb(*C.rgb("7b3f1d"))
        ctx.fill()
    labels = P.Labels(frame)
    P.place_labels(ctx, frame, labels, lambda kind: style(kind, z))
    surface.flush()
    return surface


def draw_castle(ctx, frame, z):
    if z < 12:
        return
    if z < 15:
        # A small walled shape; at low zoom a crenellated symbol is clearer than the plan.
        if z == 12:
            at = frame.px([(0, 0)])[0]
            ctx.rectangle(at[0] - 3.5, at[1] - 3.5, 7, 7)
            ctx.set_source_rgb(*STONE_EDGE)
            ctx.fill()
            return
        P.fill(ctx, frame, W.CASTLE_WALL, STONE)
        P.stroke(ctx, frame, W.CASTLE_WALL, STONE_EDGE, 1.2 if z == 13 else 2.0, closed=True)
        return
    wall = max(2.0, 3.2 * frame.ppm)
    P.fill(ctx, frame, W.CASTLE_WALL, C.rgb("efe6d2"))
    P.fill(ctx, frame, W.GARDEN, GARDEN)
    P.stroke(ctx, frame, W.GARDEN, C.rgb("a4714f"), max(1.2, 1.5 * frame.ppm), closed=True)
    P.stroke(ctx, frame, W.CASTLE_WALL, STONE_EDGE, wall, closed=True)
    for part in (W.KEEP, W.HALL, W.CHAPEL, W.KITCHENS):
        P.fill(ctx, frame, part, STONE)
        P.stroke(ctx, frame, part, STONE_EDGE, 1.0, closed=True)
    r = max(2.5, 7 * frame.ppm)
    for t in W.CASTLE_TOWERS + [W.SEA_TOWER, W.GATEHOUSE]:
        at = frame.px([t])[0]
        ctx.arc(at[0], at[1], r, 0, 2 * math.pi)
        ctx.set_source_rgb(*STONE)
        ctx.fill_preserve()
        ctx.set_source_rgb(*STONE_EDGE)
        ctx.set_line_width(1.0)
        ctx.stroke()
