"""Web Mercator: degrees to world pixels, metres on the ground, the tiles an area needs.

World pixels are those of zoom 0 (the world is 256 pixels wide, y down); zoom z multiplies them
by 2**z. Geometry is kept in them once, so every level draws the same coordinates."""

import math

import numpy as np

TILE = 256
MAX_LATITUDE = 85.0511287798066
EARTH_CIRCUMFERENCE = 40075016.686  # metres at the equator, the sphere Web Mercator uses
HALF_WORLD_METRES = EARTH_CIRCUMFERENCE / 2


def world_pixels(lonlat):
    """(N, 2) longitude, latitude in degrees -> (N, 2) world pixels of zoom 0."""
    ll = np.asarray(lonlat, dtype=np.float64).reshape(-1, 2)
    lat = np.radians(np.clip(ll[:, 1], -MAX_LATITUDE, MAX_LATITUDE))
    s = np.sin(lat)
    x = (ll[:, 0] / 360.0 + 0.5) * TILE
    y = (0.5 - np.log((1 + s) / (1 - s)) / (4 * math.pi)) * TILE
    return np.stack([x, y], axis=1)


def lonlat(px, z):
    """Pixels of zoom z -> longitude, latitude in degrees."""
    size = TILE * 2 ** z
    x, y = px
    return x / size * 360 - 180, math.degrees(math.atan(math.sinh(math.pi * (1 - 2 * y / size))))


def metres_per_pixel(latitude, z):
    return EARTH_CIRCUMFERENCE * math.cos(math.radians(latitude)) / (TILE * 2 ** z)


def mercator_metres(px, z):
    """Pixels of zoom z -> EPSG:3857 metres (x east, y north)."""
    size = TILE * 2 ** z
    return px[0] / size * EARTH_CIRCUMFERENCE - HALF_WORLD_METRES, HALF_WORLD_METRES - px[1] / size * EARTH_CIRCUMFERENCE


class Area:
    """The ground around a point, `radius` metres each way."""

    def __init__(self, latitude, longitude, radius):
        self.latitude, self.longitude, self.radius = latitude, longitude, radius
        dlat = radius / 111320.0
        dlon = radius / (111320.0 * max(0.01, math.cos(math.radians(latitude))))
        self.west, self.east = max(-180.0, longitude - dlon), min(180.0, longitude + dlon)
        self.south, self.north = max(-MAX_LATITUDE, latitude - dlat), min(MAX_LATITUDE, latitude + dlat)

    def tiles(self, z):
        """First and last tile column and row (XYZ, rows from the north) that cover the area."""
        corners = world_pixels([(self.west, self.north), (self.east, self.south)]) * 2 ** z / TILE
        last = 2 ** z - 1
        x0, y0 = (min(last, max(0, int(math.floor(v)))) for v in corners[0])
        x1, y1 = (min(last, max(0, int(math.floor(v)))) for v in corners[1])
        return x0, y0, x1, y1
