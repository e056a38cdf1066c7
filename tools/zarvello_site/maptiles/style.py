"""The look of the site's maps: colours of each class, line widths and label sizes by zoom.
Two looks share the geometry: "standard" (a quiet street map) and "hybrid" (roads and names
over an aerial picture)."""

from zarvello_site.maptiles.canvas import by_zoom, rgb

LAND = rgb("f2efe9")
AREA_FILL = {
    "sea": rgb("aad3df"), "island": LAND,
    "residential": rgb("e6e1db"), "commercial": rgb("ebdbe0"), "farmland": rgb("eef0d5"), "grass": rgb("d6ecbd"),
    "park": rgb("c9e8b0"), "pitch": rgb("aae0cb"), "scrub": rgb("cfe2b0"), "sand": rgb("f5e9c6"),
    "rock": rgb("e2ddd6"), "wood": rgb("b8d8a0"), "water": rgb("aad3df"), "parking": rgb("e8e4df"),
    "building": rgb("d9d0c9"),
}
AREA_EDGE = {"wood": rgb("9fc588"), "water": rgb("8fc0d1"), "building": rgb("c2b5a9"), "park": rgb("a9d690"),
             "pitch": rgb("88c9b0"), "parking": rgb("d0c8bf")}
# Below this zoom a class is left out.
AREA_FROM = {"building": 14, "parking": 15, "pitch": 14}

WATERWAY = rgb("aad3df")
LINE_FROM = {"stream": 13, "river": 12, "rail": 12, "path": 14, "track": 14, "pedestrian": 14, "service": 14,
             "minor": 12, "tertiary": 12, "secondary": 12, "primary": 12, "motorway": 12}
ROAD_FILL = {"motorway": rgb("e892a2"), "primary": rgb("fcd6a4"), "secondary": rgb("f7fabf"),
             "tertiary": rgb("ffffff"), "minor": rgb("ffffff"), "service": rgb("ffffff"),
             "pedestrian": rgb("dddde8"), "track": rgb("a0764f"), "path": rgb("fa8072"), "rail": rgb("707070")}
ROAD_EDGE = {"motorway": rgb("c24e6b"), "primary": rgb("c0954d"), "secondary": rgb("a4a86a"),
             "tertiary": rgb("b5aea5"), "minor": rgb("c4bcb3"), "service": rgb("c9c2b9"),
             "pedestrian": rgb("b3b3c2")}
# Dash patterns, in pixels, of the lines drawn dashed.
DASH = {"path": [3.0, 2.5], "track": [6.0, 3.0]}


def line_width(kind, z):
    return by_zoom(z, {
        "motorway": {12: 2.6, 13: 3.6, 14: 5.5, 15: 8, 16: 12, 17: 18, 18: 26},
        "primary": {12: 2.2, 13: 3.2, 14: 5.0, 15: 7.5, 16: 11, 17: 16, 18: 24},
        "secondary": {12: 1.8, 13: 2.8, 14: 4.4, 15: 7, 16: 10, 17: 15, 18: 22},
        "tertiary": {12: 1.2, 13: 2.0, 14: 3.6, 15: 6, 16: 9, 17: 13, 18: 19},
        "minor": {12: 0.6, 13: 1.0, 14: 2.2, 15: 4.5, 16: 7.5, 17: 11, 18: 16},
        "service": {14: 1.0, 15: 2.0, 16: 3.5, 17: 6, 18: 9},
        "pedestrian": {14: 1.4, 15: 2.6, 16: 4, 17: 7, 18: 10},
        "track": {14: 1.0, 15: 1.3, 16: 1.8, 17: 2.4, 18: 3.0},
        "path": {14: 0.9, 15: 1.2, 16: 1.5, 17: 2.0, 18: 2.5},
        "rail": {12: 1.0, 15: 1.6, 18: 3.0},
        "river": {12: 1.5, 14: 3.0, 16: 8.0, 18: 24},
        "stream": {13: 0.6, 15: 1.2, 17: 2.5, 18: 3.5},
    }[kind])


def casing(kind, z):
    """Extra width of a road's edge line; 0 where it has none."""
    if kind not in ROAD_EDGE or line_width(kind, z) < 1.6:
        return 0.0
    return 1.2 if z < 15 else 1.8


SANS = "DejaVu Sans"
TEXT = rgb("333333")
HALO = (1, 1, 1, 0.85)
WATER_TEXT = rgb("3d7a9a")
WOOD_TEXT = rgb("3f6b30")

# Place labels: (zoom from, zoom to, size at the first, size at the last, bold).
PLACE_LABELS = {"city": (12, 15, 16, 20, True), "town": (12, 16, 13, 17, True), "village": (12, 17, 11, 15, True),
                "suburb": (13, 16, 11, 13, False), "hamlet": (14, 18, 10, 13, False),
                "locality": (15, 18, 9.5, 11, False), "poi": (15, 18, 9.5, 11.5, False)}
# Names of areas: zoom from which they show, and how many square pixels an area needs.
AREA_LABELS = {"water": (13, 1500), "wood": (13, 3000), "park": (15, 2500), "grass": (16, 4000),
               "building": (17, 1200), "pitch": (17, 1500)}
ROAD_LABELS = {"motorway": 13, "primary": 14, "secondary": 14, "tertiary": 15, "minor": 16, "service": 17,
               "pedestrian": 16, "track": 17, "path": 17, "river": 14, "stream": 16}


def road_label_size(z):
    return by_zoom(z, {15: 9.0, 17: 11.0, 18: 12.0})


class Look:
    """What differs between the two maps."""

    def __init__(self, name):
        self.name = name
        self.hybrid = name == "hybrid"
        self.text = (1, 1, 1) if self.hybrid else TEXT
        self.halo = (0, 0, 0, 0.6) if self.hybrid else HALO
        self.water_text = rgb("c8ecff") if self.hybrid else WATER_TEXT
        self.wood_text = rgb("d8f5c0") if self.hybrid else WOOD_TEXT
        # Over a picture only the roads go on, partly see-through, and no areas but buildings' names.
        self.road_alpha = 0.75 if self.hybrid else 1.0
