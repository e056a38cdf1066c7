"""OpenStreetMap data read through GDAL's OSM driver (.osm XML or .osm.pbf), sorted into the
classes the map draws, with geometry in world pixels (see mercator)."""

import re
from dataclasses import dataclass, field

import numpy as np
from osgeo import gdal, ogr

from zarvello_site.maptiles import coast, mercator

gdal.UseExceptions()
ogr.UseExceptions()


@dataclass
class Feature:
    kind: str              # a class of the style: "water", "wood", "primary", "path", "town", ...
    parts: list            # polygons: rings; lines: line strings; points: one point; each (N, 2) world pixels
    name: str = ""
    rank: int = 0          # draw order inside a group
    bbox: tuple = field(default=(0.0, 0.0, 0.0, 0.0))  # x0, y0, x1, y1 in world pixels
    anchor: tuple = None   # where an area's name goes


@dataclass
class MapData:
    areas: list
    lines: list
    places: list
    coast: list = field(default_factory=list)  # coastline ways, (N, 2) world pixels

    def __len__(self):
        return len(self.areas) + len(self.lines) + len(self.places)


class OsmError(Exception):
    pass


# landuse, natural, leisure ... value -> area class; the first key that matches decides.
AREA_TAGS = [
    ("natural", {"water": "water", "bay": "water", "wetland": "grass", "wood": "wood", "scrub": "scrub",
                 "heath": "scrub", "grassland": "grass", "beach": "sand", "sand": "sand", "bare_rock": "rock",
                 "scree": "rock", "glacier": "water"}),
    ("landuse", {"reservoir": "water", "basin": "water", "forest": "wood", "grass": "grass", "meadow": "grass",
                 "village_green": "grass", "recreation_ground": "grass", "cemetery": "grass",
                 "farmland": "farmland", "farmyard": "farmland", "orchard": "farmland", "vineyard": "farmland",
                 "allotments": "farmland", "residential": "residential", "commercial": "commercial",
                 "retail": "commercial", "industrial": "commercial", "construction": "commercial"}),
    ("leisure", {"park": "park", "garden": "park", "pitch": "pitch", "playground": "park", "golf_course": "park",
                 "nature_reserve": None, "common": "grass"}),
    ("amenity", {"parking": "parking", "school": "commercial", "hospital": "commercial"}),
    ("waterway", {"riverbank": "water", "dock": "water"}),
    ("water", {"*": "water"}),
]
AREA_ORDER = ["sea", "island", "residential", "commercial", "farmland", "grass", "park", "pitch", "scrub", "sand", "rock", "wood",
              "water", "parking", "building"]

# highway value -> line class; links take their road's class.
HIGHWAYS = {"motorway": "motorway", "trunk": "motorway", "primary": "primary", "secondary": "secondary",
            "tertiary": "tertiary", "unclassified": "minor", "residential": "minor", "living_street": "minor",
            "road": "minor", "service": "service", "pedestrian": "pedestrian", "track": "track",
            "footway": "path", "path": "path", "cycleway": "path", "bridleway": "path", "steps": "path"}
WATERWAYS = {"river": "river", "canal": "river", "stream": "stream", "ditch": "stream", "drain": "stream"}
RAILWAYS = {"rail": "rail", "light_rail": "rail", "narrow_gauge": "rail", "tram": "rail"}
LINE_ORDER = ["stream", "river", "rail", "path", "track", "pedestrian", "service", "minor", "tertiary",
              "secondary", "primary", "motorway"]

PLACES = {"city": "city", "town": "town", "village": "village", "suburb": "suburb", "hamlet": "hamlet",
          "neighbourhood": "locality", "quarter": "locality", "locality": "locality", "isolated_dwelling": "locality",
          "farm": "locality", "island": "locality", "islet": "locality"}
POI_KEYS = ("tourism", "historic", "amenity", "natural", "man_made", "leisure")

_HSTORE = re.compile(r'"((?:[^"\\]|\\.)*)"=>"((?:[^"\\]|\\.)*)"')


# The fields each layer's classes look at; the rest of a feature's tags come from other_tags.
WANTED = {
    "points": ("name", "place", "man_made", "other_tags"),
    "lines": ("name", "highway", "waterway", "railway", "man_made", "other_tags"),
    "multilinestrings": ("name", "type", "other_tags"),
    "multipolygons": ("name", "building", "natural", "landuse", "leisure", "amenity", "man_made", "other_tags"),
}


def field_indices(layer):
    defn = layer.GetLayerDefn()
    wanted = WANTED.get(layer.GetName(), ())
    return [(key, defn.GetFieldIndex(key)) for key in wanted if defn.GetFieldIndex(key) >= 0]


def _text(value):
    """A tag as text: bytes that are not UTF-8 (a PBF holds any) come from GDAL as lone surrogates,
    which Pango cannot set; each becomes U+FFFD."""
    try:
        value.encode("utf-8")
        return value
    except UnicodeEncodeError:
        return value.encode("utf-16", "surrogatepass").decode("utf-16", "replace")


def tags_of(feature, fields):
    """The feature's tags: the fields asked for and those packed into other_tags."""
    tags = {}
    packed = None
    for key, index in fields:
        if not feature.IsFieldSetAndNotNull(index):
            continue
        value = _text(feature.GetFieldAsString(index))
        if key == "other_tags":
            packed = value
        elif value:
            tags[key] = value
    if packed:
        for key, value in _HSTORE.findall(packed):
            tags.setdefault(key.replace('\\"', '"').replace("\\\\", "\\"),
                            value.replace('\\"', '"').replace("\\\\", "\\"))
    return tags


def area_kind(tags):
    building = tags.get("building")
    if building and building != "no":
        return "building"
    for key, table in AREA_TAGS:
        value = tags.get(key)
        if value is None:
            continue
        kind = table.get(value, table.get("*"))
        if kind:
            return kind
    return None


def line_kind(tags):
    highway = tags.get("highway", "")
    kind = HIGHWAYS.get(highway[:-5] if highway.endswith("_link") else highway)
    if kind:
        return kind
    return WATERWAYS.get(tags.get("waterway")) or RAILWAYS.get(tags.get("railway"))


def point_kind(tags):
    place = PLACES.get(tags.get("place"))
    if place:
        return place
    if tags.get("name") and any(k in tags for k in POI_KEYS):
        return "poi"
    return None


def _points(geometry):
    pts = geometry.GetPoints() or []
    return mercator.world_pixels([(p[0], p[1]) for p in pts]) if pts else None


def _lines(geometry):
    name = geometry.GetGeometryName()
    if name in ("LINESTRING", "LINEARRING"):
        p = _points(geometry)
        return [p] if p is not None and len(p) >= 2 else []
    out = []
    for k in range(geometry.GetGeometryCount()):
        out += _lines(geometry.GetGeometryRef(k))
    return out


def _bbox(parts):
    allp = np.concatenate(parts)
    return (float(allp[:, 0].min()), float(allp[:, 1].min()), float(allp[:, 0].max()), float(allp[:, 1].max()))


class _Heard:
    """What GDAL says while an extract is read: the words of its last failure (with OGR's exceptions on
    too, the driver's own reading raises with none: "Invalid lon=... lat=-91" is said only here), and
    its warnings, passed on once the reading is over."""

    def __init__(self):
        self.failure, self.warnings = "", []

    def __call__(self, level, number, message):
        if level == gdal.CE_Warning:
            if len(self.warnings) < 100:
                self.warnings.append((number, message))
        elif level >= gdal.CE_Failure:
            self.failure = message

    def pass_on(self):
        for number, message in self.warnings:
            gdal.Error(gdal.CE_Warning, number, message)


def _unreadable(path, error, heard):
    """The refusal, with GDAL's reason on the same line (a damaged PBF may give none)."""
    reason = " ".join((str(error) or heard.failure).split())
    if len(reason) > 240:  # a node at lat=1e308 is written out in full
        reason = reason[:240] + "..."
    return "cannot read %s as OpenStreetMap data%s" % (path, ": " + reason if reason else " (damaged or cut short)")


def read(path, area_filter):
    """Every feature that the style draws and that touches (west, south, east, north)."""
    heard = _Heard()
    gdal.PushErrorHandler(heard)
    try:
        return _read(path, area_filter, heard)
    finally:
        gdal.PopErrorHandler()
        heard.pass_on()


def _read(path, area_filter, heard):
    try:
        ds = gdal.OpenEx(str(path), gdal.OF_VECTOR, allowed_drivers=["OSM"],
                         open_options=["INTERLEAVED_READING=YES"])
    except RuntimeError as e:
        raise OsmError(_unreadable(path, e, heard))
    if ds is None:
        raise OsmError("cannot read %s as OpenStreetMap data" % path)
    # Filtered here, not by OGR: with a spatial filter the driver leaves out the nodes outside it,
    # and a way crossing the area between two such nodes would lose its crossing.
    window = area_filter
    fields = {}
    for k in range(ds.GetLayerCount()):
        layer = ds.GetLayer(k)
        fields[layer.GetName()] = field_indices(layer)
    data = MapData([], [], [])
    try:
        while True:
            feature, layer = ds.GetNextFeature()
            if feature is None:
                break
            _add(data, layer.GetName(), feature, fields[layer.GetName()], window)
    except RuntimeError as e:
        raise OsmError(_unreadable(path, e, heard))
    _add_sea(data, window)
    data.areas.sort(key=lambda f: (AREA_ORDER.index(f.kind), -(f.bbox[2] - f.bbox[0]) * (f.bbox[3] - f.bbox[1])))
    data.lines.sort(key=lambda f: (LINE_ORDER.index(f.kind), f.rank))
    return data


def _add_sea(data, window):
    """The sea as areas, from the coastline, inside the area read (and a little more)."""
    if not data.coast:
        return
    (x0, y0), (x1, y1) = mercator.world_pixels([(window[0], window[3]), (window[2], window[1])])
    flip = np.array([1.0, -1.0])
    water, islands = coast.sea([line * flip for line in data.coast], (x0, -y1, x1, -y0))
    for kind, rings in (("sea", water), ("island", islands)):
        for ring in rings:
            part = np.asarray(ring) * flip
            data.areas.append(Feature(kind, [part], "", 0, _bbox([part])))


# How each layer of ways names what it draws; coastlines of any of them make the coast.
_KIND_OF = {"multipolygons": area_kind, "lines": line_kind, "multilinestrings": line_kind}


def _add(data, layer, feature, fields, window):
    geometry = feature.GetGeometryRef()
    if geometry is None:
        return
    west, east, south, north = geometry.GetEnvelope()
    if east < window[0] or west > window[2] or north < window[1] or south > window[3]:
        return
    tags = tags_of(feature, fields)
    name = tags.get("name", "")
    if layer in _KIND_OF:
        if tags.get("natural") == "coastline":
            # A closed coastline (an island) comes as an area; its ring keeps the way's direction.
            data.coast += _lines(geometry)
            return
        kind = _KIND_OF[layer](tags)
        if not kind:
            return
        parts = _lines(geometry)
        if not parts:
            return
        if layer == "multipolygons":
            anchor = None
            if name:
                try:
                    p = geometry.PointOnSurface().GetPoint_2D()
                    anchor = tuple(mercator.world_pixels([p])[0])
                except RuntimeError:
                    anchor = None
            data.areas.append(Feature(kind, parts, name, 0, _bbox(parts), anchor))
            return
        try:
            layer_no = int(tags.get("layer", "0"))
        except ValueError:
            layer_no = 0
        bridge = tags.get("bridge") not in (None, "no")
        data.lines.append(Feature(kind, parts, name, layer_no * 2 + bridge, _bbox(parts)))
    elif layer == "points":
        kind = point_kind(tags)
        if not kind or not name:
            return
        p = _points(geometry)
        if p is None:
            return
        data.places.append(Feature(kind, [p], name, 0, _bbox([p]), tuple(p[0])))
