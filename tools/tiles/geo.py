"""Places in metres around the castle, and Web Mercator pixels at a zoom level.

The world is drawn in metres east (x) and north (y) of the castle's centre, the point that the
bundle's COORD.txt names, as the app reads it (single precision). Each vertex is projected exactly,
so every zoom level puts every feature on the same spot and the app's pin lands on the keep.
"""

import math

import numpy as np

import quorin as SITE

# The app reads COORD.txt as single-precision numbers; the castle stands where its pin does.
LAT0 = float(np.float32(SITE.LATITUDE))
LON0 = float(np.float32(SITE.LONGITUDE))

_phi = math.radians(LAT0)
M_PER_DEG_LAT = 111132.92 - 559.82 * math.cos(2 * _phi) + 1.175 * math.cos(4 * _phi)
M_PER_DEG_LON = 111412.84 * math.cos(_phi) - 93.5 * math.cos(3 * _phi)
TILE = 256


def lonlat(xy):
    """(N, 2) metres east, north -> (N, 2) longitude, latitude in degrees."""
    xy = np.asarray(xy, dtype=np.float64).reshape(-1, 2)
    return np.stack([LON0 + xy[:, 0] / M_PER_DEG_LON, LAT0 + xy[:, 1] / M_PER_DEG_LAT], axis=1)


def world_pixels(ll, z):
    """(N, 2) longitude, latitude -> (N, 2) pixels of the whole world at zoom z (y down)."""
    size = TILE * 2 ** z
    lon, lat = ll[:, 0], np.radians(ll[:, 1])
    s = np.sin(lat)
    x = (lon / 360.0 + 0.5) * size
    y = (0.5 - np.log((1 + s) / (1 - s)) / (4 * math.pi)) * size
    return np.stack([x, y], axis=1)


def metres_per_pixel(z):
    return 40075016.686 * math.cos(_phi) / (TILE * 2 ** z)


class Frame:
    """One zoom level's picture: whole tiles covering `radius` metres around the castle."""

    def __init__(self, z, radius):
        self.z = z
        corners = world_pixels(lonlat([(-radius, radius), (radius, -radius)]), z)
        self.tx0, self.ty0 = (int(v // TILE) for v in corners[0])
        self.tx1, self.ty1 = (int(v // TILE) for v in corners[1])
        self.cols, self.rows = self.tx1 - self.tx0 + 1, self.ty1 - self.ty0 + 1
        self.width, self.height = self.cols * TILE, self.rows * TILE
        self.ox, self.oy = self.tx0 * TILE, self.ty0 * TILE
        self.mpp = metres_per_pixel(z)
        self.ppm = 1.0 / self.mpp
        c = self.px([(0, 0)])[0]
        self.cx, self.cy = c

    def px(self, xy):
        """Metres -> pixels of this frame's picture, (N, 2)."""
        p = world_pixels(lonlat(xy), self.z)
        p[:, 0] -= self.ox
        p[:, 1] -= self.oy
        return p

    def metres_grid(self):
        """Metres east and north of every pixel centre (a local linear map, for textures only)."""
        xs = (np.arange(self.width, dtype=np.float64) + 0.5 - self.cx) * self.mpp
        ys = (self.cy - np.arange(self.height, dtype=np.float64) - 0.5) * self.mpp
        return np.meshgrid(xs, ys)

    def bounds_degrees(self):
        """west, south, east, north of the frame's tiles."""
        size = TILE * 2 ** self.z

        def lon(px):
            return px / size * 360 - 180

        def lat(py):
            return math.degrees(math.atan(math.sinh(math.pi * (1 - 2 * py / size))))

        return lon(self.ox), lat(self.oy + self.height), lon(self.ox + self.width), lat(self.oy)
