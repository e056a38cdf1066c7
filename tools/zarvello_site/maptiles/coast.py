"""The sea from OpenStreetMap's coastline ways, which are lines, not areas: land lies on their
left. The ways are joined end to end and clipped to a box; each piece that crosses the box is
closed along the box's edge on its water side, and rings that close inside the box are islands.
A piece that ends inside the box (the extract stops short) goes on straight to the edge.

Points are (x, y) with y up, so "left" is the usual one; callers flip world pixels' y."""

import math

import numpy as np


def join(lines):
    """Ways sharing end nodes joined into chains; each chain a list of (x, y)."""
    chains = [list(map(tuple, line)) for line in lines if len(line) >= 2]
    joined = True
    while joined:
        joined = False
        starts = {}
        for i, c in enumerate(chains):
            if c[0] != c[-1]:
                starts.setdefault(c[0], i)
        for i, c in enumerate(chains):
            if c is None or c[0] == c[-1]:
                continue
            j = starts.get(c[-1])
            if j is not None and j != i and chains[j] is not None:
                chains[i] = c + chains[j][1:]
                chains[j] = None
                joined = True
                break
        chains = [c for c in chains if c is not None]
    return chains


def _clip(chain, box):
    """The parts of a chain inside the box (Liang-Barsky on each segment)."""
    x0, y0, x1, y1 = box
    pieces, current = [], []
    for (ax, ay), (bx, by) in zip(chain, chain[1:]):
        dx, dy = bx - ax, by - ay
        t0, t1 = 0.0, 1.0
        ok = True
        for p, q in ((-dx, ax - x0), (dx, x1 - ax), (-dy, ay - y0), (dy, y1 - ay)):
            if p == 0:
                if q < 0:
                    ok = False
                    break
                continue
            r = q / p
            if p < 0:
                t0 = max(t0, r)
            else:
                t1 = min(t1, r)
            if t0 > t1:
                ok = False
                break
        if not ok:
            if current:
                pieces.append(current)
                current = []
            continue
        a = (ax + dx * t0, ay + dy * t0)
        b = (ax + dx * t1, ay + dy * t1)
        if not current:
            current = [a]
        elif current[-1] != a:
            pieces.append(current)
            current = [a]
        current.append(b)
        if t1 < 1.0:
            pieces.append(current)
            current = []
    if current:
        pieces.append(current)
    return [p for p in pieces if len(p) >= 2]


def _perimeter(point, box):
    """Where a point on the box's edge lies, counter-clockwise from the lower left corner: 0..4."""
    x0, y0, x1, y1 = box
    x, y = point
    w, h = x1 - x0, y1 - y0
    d = [abs(y - y0), abs(x - x1), abs(y - y1), abs(x - x0)]
    edge = int(np.argmin(d))
    if edge == 0:
        return (x - x0) / w
    if edge == 1:
        return 1 + (y - y0) / h
    if edge == 2:
        return 2 + (x1 - x) / w
    return 3 + (y1 - y) / h


def _to_edge(point, towards, box):
    """Where a ray from `point` (inside the box) in the direction `towards` leaves the box;
    the nearest edge when there is no direction."""
    x0, y0, x1, y1 = box
    x, y = point
    dx, dy = towards
    hits = []
    if dx > 0:
        hits.append((x1 - x) / dx)
    if dx < 0:
        hits.append((x0 - x) / dx)
    if dy > 0:
        hits.append((y1 - y) / dy)
    if dy < 0:
        hits.append((y0 - y) / dy)
    if not hits:
        d = [(y - y0, (x, y0)), (x1 - x, (x1, y)), (y1 - y, (x, y1)), (x - x0, (x0, y))]
        return min(d)[1]
    t = min(hits)
    return (min(x1, max(x0, x + dx * t)), min(y1, max(y0, y + dy * t)))


def sea(lines, box):
    """Water rings and island rings inside the box, from coastline lines."""
    x0, y0, x1, y1 = box
    corners = [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]
    pieces, islands, lakes = [], [], []
    for chain in join(lines):
        closed = chain[0] == chain[-1]
        for piece in _clip(chain, box):
            if closed and piece[0] == chain[0] and piece[-1] == chain[-1] and len(piece) == len(chain):
                # Land on the left: a ring running counter-clockwise has land inside it.
                (islands if _signed_area(piece) > 0 else lakes).append(piece)
                continue
            on_edge = [abs(piece[k][0] - x0) < 1e-9 or abs(piece[k][0] - x1) < 1e-9 or abs(piece[k][1] - y0) < 1e-9
                       or abs(piece[k][1] - y1) < 1e-9 for k in (0, -1)]
            # An end inside the box goes on the way its last stretch points.
            if not on_edge[0]:
                (ax, ay), (bx, by) = piece[0], piece[1]
                piece = [_to_edge(piece[0], (ax - bx, ay - by), box)] + piece
            if not on_edge[1]:
                (ax, ay), (bx, by) = piece[-2], piece[-1]
                piece = piece + [_to_edge(piece[-1], (bx - ax, by - ay), box)]
            pieces.append(piece)
    if not pieces:
        # Nothing crosses the box: it is all sea around its islands, or land around its lakes.
        return ([corners] if islands else []) + lakes, islands
    entries = sorted((_perimeter(p[0], box), k) for k, p in enumerate(pieces))
    used = [False] * len(pieces)
    water = []
    for first in range(len(pieces)):
        if used[first]:
            continue
        ring, k = [], first
        while not used[k]:
            used[k] = True
            ring += pieces[k]
            t = _perimeter(pieces[k][-1], box)
            # The water lies on the right: follow the edge clockwise (t falling) to the next entry.
            later = [(tt, j) for tt, j in entries if tt <= t]
            tt, k = later[-1] if later else entries[-1]
            span = (t - tt) % 4
            # The corners passed on the way, in the order met.
            c = math.floor(t)
            while t - c < span:
                ring.append(corners[c % 4])
                c -= 1
        water.append(ring)
    return water + lakes, islands


def _signed_area(ring):
    p = np.asarray(ring)
    return 0.5 * float(np.sum(p[:-1, 0] * p[1:, 1] - p[1:, 0] * p[:-1, 1]))
