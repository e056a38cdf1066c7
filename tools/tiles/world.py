"""The fictional coast around Quorin Castle, in metres east (x) and north (y) of the castle.

It agrees with the bundle's site plan (art/plan.py: 1.6 plan pixels a metre, north up, the sea
to the east, the harbour village of Quorinhaven to the south-east) and spreads out from there:
a cliff coast with a headland and a bay, the Quorin Water reaching the sea north of the castle,
farmland, woods, a loch, the small town of Ardmuir up the coast and the village of Kilbrae
inland, joined by the A957, the B9031 and farm lanes.
"""

import math

import numpy as np


def smooth(points, closed=False, per_segment=8):
    """Catmull-Rom curve through the points, sampled per_segment times a segment."""
    p = np.asarray(points, dtype=np.float64)
    n = len(p)
    if n < 3:
        return p
    out = []
    last = n if closed else n - 1
    for i in range(last):
        p0 = p[(i - 1) % n] if closed or i > 0 else p[0]
        p1, p2 = p[i], p[(i + 1) % n]
        p3 = p[(i + 2) % n] if closed or i + 2 < n else p[-1]
        for k in range(per_segment):
            t = k / per_segment
            t2, t3 = t * t, t * t * t
            out.append(0.5 * ((2 * p1) + (-p0 + p2) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 +
                              (-p0 + 3 * p1 - 3 * p2 + p3) * t3))
    if not closed:
        out.append(p[-1])
    return np.array(out)


def roughen(points, amplitude, seed, levels=5, closed=False):
    """Midpoint displacement: each level halves the segments and the sideways jitter."""
    rng = np.random.RandomState(seed)
    p = np.asarray(points, dtype=np.float64)
    amp = amplitude
    for _ in range(levels):
        q = np.vstack([p, p[:1]]) if closed else p
        mids = (q[:-1] + q[1:]) / 2
        d = q[1:] - q[:-1]
        length = np.hypot(d[:, 0], d[:, 1])[:, None] + 1e-9
        normal = np.stack([-d[:, 1], d[:, 0]], axis=1) / length
        mids += normal * rng.uniform(-1, 1, (len(mids), 1)) * np.minimum(amp, length * 0.35)
        merged = np.empty((len(q) + len(mids) - (1 if closed else 0), 2))
        if closed:
            merged[0::2] = p
            merged[1::2] = mids
        else:
            merged[0::2] = q
            merged[1::2] = mids
        p = merged
        amp *= 0.5
    return p


def blob(cx, cy, rx, ry, seed, n=14, rough=0.25, angle=0.0):
    rng = np.random.RandomState(seed)
    a = np.linspace(0, 2 * math.pi, n, endpoint=False)
    r = 1 + rng.uniform(-rough, rough, n)
    ca, sa = math.cos(angle), math.sin(angle)
    x, y = np.cos(a) * rx * r, np.sin(a) * ry * r
    return smooth(np.stack([cx + x * ca - y * sa, cy + x * sa + y * ca], axis=1), closed=True, per_segment=6)


def rect(cx, cy, w, h, angle=0.0):
    ca, sa = math.cos(angle), math.sin(angle)
    pts = [(-w / 2, -h / 2), (w / 2, -h / 2), (w / 2, h / 2), (-w / 2, h / 2)]
    return np.array([(cx + x * ca - y * sa, cy + x * sa + y * ca) for x, y in pts])


def plan(px, py):
    """A point of the site plan (art/plan.py, 1.6 px a metre, centre 480, 545) in metres."""
    return ((px - 480) / 1.6, (545 - py) / 1.6)


# ------------------------------------------------------------------ the coast

# From the far north to the far south; the land lies west of the line.
_COAST_NORTH = [(8200, 34000), (7600, 30000), (6200, 24000), (5200, 19000), (4100, 15000), (3300, 12000),
                (2700, 9800), (2300, 8300), (1750, 7750), (1450, 7150), (1650, 6500), (1900, 6100),
                (1500, 5200), (1150, 4200), (1120, 3300), (1350, 2900), (1720, 2520), (1560, 2180),
                (1000, 2000), (640, 1560), (560, 1330)]
_COAST_SITE = [(520, 1230), (420, 980), (330, 760), (250, 480), (205, 260), (185, 110), (176, -40),
               (182, -180), (205, -265), (262, -300), (285, -345), (262, -398), (214, -432), (214, -500),
               (262, -610)]
_COAST_SOUTH = [(250, -760), (160, -1000), (10, -1380), (-230, -1860), (-160, -2380), (-420, -3200),
                (-700, -4500), (-1200, -6000), (-1800, -7800), (-2500, -9800), (-3300, -12500),
                (-4300, -16000), (-5500, -20000), (-6800, -25000), (-8000, -30000), (-9000, -34000)]


def _coastline():
    north = roughen(smooth(_COAST_NORTH, per_segment=3), 260, 11, levels=5)
    site = smooth(_COAST_SITE, per_segment=6)
    site = roughen(site, 6, 12, levels=2)
    south = roughen(smooth(_COAST_SOUTH, per_segment=3), 260, 13, levels=5)
    return np.vstack([north[:-1], site, south[1:]])


COAST = _coastline()
SEA = np.vstack([COAST, [(60000, -36000), (60000, 36000)]])

# Two piers shelter the harbour; its basin is the water inside them.
NORTH_PIER = np.array([(250, -296), (300, -318), (338, -350), (348, -372)])
SOUTH_PIER = np.array([(222, -432), (268, -420), (312, -400)])
HARBOUR_BASIN_LABEL = (258, -360)

SKERRIES = [blob(1950 + 90 * i, 2150 - 60 * i, 40 - 8 * i, 22, 40 + i, n=8, rough=0.35) for i in range(4)]

# ------------------------------------------------------------------ water

RIVER = smooth([(-26000, 6000), (-20000, 4000), (-15000, 4800), (-11000, 3200), (-8000, 3600), (-6400, 2500),
                (-5100, 2150), (-3000, 2600), (-1500, 1700), (-600, 1950), (0, 1520), (300, 1420), (600, 1380)],
               per_segment=6)
RIVER = roughen(RIVER, 60, 21, levels=3)
BURN = roughen(smooth([(-6800, -5200), (-6200, -3000), (-5900, -1000), (-5400, 900), (-5100, 2150)], per_segment=5),
               50, 22, levels=3)
LOCH = roughen(blob(-9200, -4100, 900, 380, 23, n=12, rough=0.2, angle=0.25), 40, 24, levels=2, closed=True)

# ------------------------------------------------------------------ land cover

WOODS = [
    ("Quorin Wood", roughen(smooth([(-1250, -450), (-600, -520), (-470, -200), (-520, 350), (-700, 720),
                                    (-1150, 650), (-1320, 120)], closed=True), 40, 31, 3, closed=True)),
    ("Kilbrae Forest", roughen(smooth([(-10500, -900), (-8200, -1500), (-6600, -400), (-6300, 1500),
                                       (-6900, 4200), (-8600, 5200), (-10200, 4300), (-11000, 1800)], closed=True),
                               300, 32, 4, closed=True)),
    ("Ness Wood", roughen(blob(620, 2650, 380, 230, 33, angle=0.6), 25, 34, 2, closed=True)),
    ("Den of Balgray", roughen(smooth([(-6500, -4300), (-6050, -2900), (-5750, -1000), (-5350, 900),
                                       (-5550, 950), (-6000, -900), (-6300, -2800), (-6800, -4200)], closed=True),
                               40, 35, 3, closed=True)),
    ("", roughen(blob(-3600, -2800, 700, 350, 36, angle=-0.3), 40, 37, 3, closed=True)),
    ("", roughen(blob(-2900, 5200, 520, 420, 38), 40, 39, 3, closed=True)),
    ("", roughen(blob(-12500, -6000, 1600, 900, 40), 120, 41, 3, closed=True)),
    ("", roughen(blob(-4200, 7800, 900, 500, 42, angle=0.4), 60, 43, 3, closed=True)),
    ("", roughen(blob(-7800, 9500, 1400, 700, 44), 90, 45, 3, closed=True)),
    ("", roughen(blob(-15000, 1000, 2000, 1300, 46), 150, 47, 3, closed=True)),
    ("", roughen(blob(-5000, -9500, 1200, 600, 48, angle=0.7), 80, 49, 3, closed=True)),
    ("", roughen(blob(-1500, -6500, 600, 300, 50, angle=-0.5), 40, 51, 3, closed=True)),
]
# Shelter belts: long thin plantings along field edges.
BELTS = [rect(-2600 + 900 * i, -600 - 700 * (i % 3), 420, 40, 0.2 * i) for i in range(3)] + \
        [rect(-4000, 4200 + 300 * i, 600, 35, -0.3) for i in range(2)]

HILL = (-2600, 2250, 212)  # x, y, height in metres

# ------------------------------------------------------------------ settlements

TOWNS = [
    # name, centre, urban area, kind
    ("Quorinhaven", (110, -400), roughen(smooth([(40, -250), (200, -262), (214, -440), (214, -520), (120, -560),
                                                  (-20, -520), (-30, -340)], closed=True), 8, 61, 2, closed=True),
     "village"),
    ("Ardmuir", (900, 7200), roughen(blob(850, 7150, 650, 560, 62, n=12, rough=0.18), 30, 63, 3, closed=True),
     "town"),
    ("Kilbrae", (-5050, 2050), roughen(blob(-5050, 2000, 260, 200, 64, n=10), 15, 65, 2, closed=True), "village"),
]

# Farms and hamlets: name, position, label from zoom.
FARMS = [("Mains of Quorin", (-900, 950), 14), ("Braeside", (-620, -1750), 14), ("Hillhead", (-2250, -1450), 14),
         ("Westfield", (-3300, 3050), 14), ("Craigend", (-1200, 4050), 14), ("Balgray", (-5800, -3550), 13),
         ("Nether Ardie", (-8200, -5200), 13), ("Mill of Quorin", (-450, 1800), 15), ("Burnside", (-4600, -1800), 14),
         ("Redhall", (-2100, 6300), 14), ("Easter Kilbrae", (-3900, 1500), 14), ("Scotston", (-800, -3300), 14)]

# ------------------------------------------------------------------ roads

ROADS = [
    # ref or name, class, points
    ("A957", "a", smooth([(1400, 36000), (1800, 20000), (1000, 12000), (300, 9500), (700, 7600), (600, 6800),
                          (-300, 5000), (-1300, 3200), (-1700, 1600), (-1800, 0), (-2100, -2500), (-2800, -5000),
                          (-3700, -8000), (-4800, -11500), (-6500, -16000), (-8200, -21000), (-9500, -26000),
                          (-10500, -36000)], per_segment=6)),
    ("B9031", "b", smooth([(-16000, 800), (-12000, 1000), (-9000, 1500), (-7000, 2300), (-5050, 2000),
                           (-3400, 1300), (-1750, 600), (-1100, 150), (-500, -150), (-150, -262), (60, -300)],
                          per_segment=6)),
    ("Coast Road", "minor", smooth([(-520, -140), (-500, 120), (-430, 500), (-250, 1000), (60, 1400),
                                    (350, 2000), (500, 2700), (650, 3500), (700, 4500), (650, 5600), (640, 6800)],
                                   per_segment=6)),
    ("Castle Brae", "minor", smooth([(-498, 60), (-400, 40), (-300, 20), (-250, 12)], per_segment=4)),
    ("", "minor", smooth([(-1800, 0), (-1300, 500), (-900, 950), (-700, 1500), (-600, 1950)], per_segment=5)),
    ("", "minor", smooth([(-2100, -2500), (-1200, -1950), (-620, -1750), (-150, -1450)], per_segment=5)),
    ("", "minor", smooth([(-1750, 600), (-2500, 1700), (-3300, 3050), (-3400, 4300)], per_segment=5)),
    ("", "minor", smooth([(-1300, 3200), (-1200, 4050), (-400, 4400), (650, 4500)], per_segment=5)),
    ("", "minor", smooth([(-2800, -5000), (-4500, -4200), (-5800, -3550), (-7200, -4300), (-8200, -5200)],
                         per_segment=5)),
    ("", "minor", smooth([(-5050, 2000), (-5400, 4500), (-5000, 7000), (-4200, 9500)], per_segment=5)),
    ("", "minor", smooth([(-2100, -2500), (-1000, -3300), (-800, -3300), (-700, -4500)], per_segment=5)),
    ("", "minor", smooth([(-3400, 1300), (-3900, 1500), (-4600, -1800), (-4500, -4200)], per_segment=5)),
    ("", "minor", smooth([(-300, 5000), (-2100, 6300), (-4200, 7800)], per_segment=5)),
    ("", "track", smooth([(-900, 950), (-1600, 1700), (-2450, 2150)], per_segment=5)),
    ("", "track", smooth([(-620, -1750), (-300, -2300), (-250, -2900)], per_segment=5)),
    ("", "track", smooth([(-2250, -1450), (-2900, -700), (-3600, -2800)], per_segment=5)),
    # Quorinhaven's streets
    ("Harbour Street", "street", smooth([(60, -300), (150, -318), (215, -345), (240, -380)], per_segment=4)),
    ("Shore Road", "street", smooth([(60, -300), (90, -420), (150, -470), (214, -470)], per_segment=4)),
    ("Kirk Wynd", "street", smooth([(-10, -330), (0, -450), (60, -520)], per_segment=4)),
    ("Fish Lane", "street", smooth([(150, -318), (125, -400), (90, -420)], per_segment=4)),
]

# Ardmuir's streets: a small grid on the bay, turned to the coast.
def _ardmuir_streets():
    streets = []
    cx, cy, ang = 850, 7150, 0.35
    ca, sa = math.cos(ang), math.sin(ang)

    def t(x, y):
        return (cx + x * ca - y * sa, cy + x * sa + y * ca)

    for i, y in enumerate(range(-450, 451, 150)):
        streets.append(("", "street", np.array([t(-520 + 40 * (i % 2), y), t(520 - 30 * (i % 3), y)])))
    for x in range(-450, 451, 180):
        streets.append(("", "street", np.array([t(x, -480), t(x, 480)])))
    return streets


ROADS += _ardmuir_streets()

FOOTPATHS = [
    ("Coastal path", smooth([(170, -255), (150, -120), (150, 40), (170, 220), (215, 460), (300, 740), (395, 960),
                             (490, 1200), (540, 1300)], per_segment=4)),
    ("", smooth([plan(150, 430), plan(170, 470), plan(230, 520), plan(290, 555), plan(322, 560)], per_segment=4)),
    ("", smooth([plan(322, 560), plan(395, 555), plan(440, 575), plan(480, 640), plan(490, 700)], per_segment=4)),
    ("", smooth([plan(640, 640), plan(700, 700), plan(650, 760), plan(710, 830), plan(660, 900), plan(700, 970),
                 plan(760, 1010)], per_segment=4)),
    ("", smooth([(1000, 2000), (1200, 2400), (1500, 2500)], per_segment=4)),
]

# ------------------------------------------------------------------ the castle (from the site plan)

CASTLE_WALL = smooth([plan(*p) for p in [(330, 520), (352, 455), (410, 418), (505, 402), (590, 420), (640, 470),
                                         (652, 540), (632, 612), (575, 660), (490, 676), (405, 656), (350, 606)]],
                     closed=True, per_segment=5)
CASTLE_TOWERS = [plan(*p) for p in [(352, 455), (505, 402), (640, 470), (632, 612), (490, 676), (350, 606)]]
SEA_TOWER = plan(676, 540)
GATEHOUSE = plan(322, 560)
KEEP = rect(*plan(520, 520), 30, 30, 0.05)
HALL = rect(*plan(470, 440), 42, 16, -0.12)
CHAPEL = rect(*plan(600, 605), 24, 11, 0.3)
KITCHENS = rect(*plan(590, 486), 22, 14, 0.5)
GARDEN = np.array([plan(395, 700), plan(595, 700), plan(595, 870), plan(395, 870)])
ORCHARD = blob(*plan(255, 815), 60, 50, 9, n=10, rough=0.1)
VISITOR_CENTRE = rect(*plan(150, 392), 30, 14, 0.1)
CAR_PARK = rect(*plan(80, 528), 60, 34, 0.15)
CASTLE_GROUNDS = roughen(smooth([plan(250, 380), plan(700, 360), plan(770, 520), plan(720, 900), plan(640, 930),
                                  plan(320, 930), plan(180, 850), plan(110, 560), plan(60, 470)], closed=True),
                         3, 71, 2, closed=True)

LIGHTHOUSE = (1660, 2470)

# ------------------------------------------------------------------ labels

# text, position, kind, first zoom, last zoom
LABELS = [
    ("Quorin Castle", (0, 70), "castle", 11, 17),
    ("Quorinhaven", (-90, -600), "village", 12, 17),
    ("Ardmuir", (700, 7300), "town", 10, 17),
    ("Kilbrae", (-5050, 2300), "village", 11, 17),
    ("Quorin Bay", (900, -1250), "bay", 12, 17),
    ("Eastern Sea", (9000, -1500), "sea", 10, 12),
    ("Eastern Sea", (3800, -300), "sea", 13, 13),
    ("Quorin Ness", (1900, 2700), "cape", 12, 17),
    ("The Skerries", (2150, 1880), "cape", 14, 17),
    ("Loch Ardie", (-9200, -4100), "lake", 12, 17),
    ("Hill of Quorin", (-2600, 2250), "hill", 13, 17),
    ("Kilbrae Forest", (-8500, 2000), "forest", 11, 14),
    ("Quorin Wood", (-880, 120), "forest", 14, 17),
    ("Ness Wood", (620, 2650), "forest", 15, 17),
    ("Harbour", HARBOUR_BASIN_LABEL, "water", 16, 17),
    ("Visitor Centre", plan(150, 360), "poi", 16, 17),
    ("Walled Garden", plan(495, 785), "poi", 16, 17),
    ("Orchard", plan(255, 815), "poi", 17, 17),
    ("Great Keep", plan(520, 490), "poi", 17, 17),
    ("Lighthouse", (1660, 2420), "poi", 15, 17),
]
RIVER_LABELS = [("Quorin Water", 0.78, 13), ("Quorin Water", 0.55, 13), ("Kil Burn", None, 14)]
