"""An aerial picture (any georeferenced raster GDAL reads) reprojected to Web Mercator, a block
of tiles at a time."""

import math
import os
import tempfile
from contextlib import contextmanager

import cairo
import numpy as np
from osgeo import gdal, osr

from zarvello_site.maptiles import mercator

gdal.UseExceptions()
osr.UseExceptions()
# GDAL keeps up to 5 % of the machine's memory of blocks read by default (a gigabyte and more), filled
# by one pass over a large picture; the blocks are read once each here.
gdal.SetCacheMax(128 << 20)

# Where the picture does not reach.
UNCOVERED = (0x4a, 0x4f, 0x4a)


class AerialError(Exception):
    pass


@contextmanager
def reading(path):
    """GDAL's failures on a damaged picture (a strip that does not decode, a transform it cannot
    invert), which may come at any read, said as the tool's refusal."""
    try:
        yield
    except RuntimeError as e:
        raise AerialError("cannot read the aerial picture %s: %s" % (path, " ".join(str(e).split()))) from None


# Past this many pixels a picture is read once into a copy at no finer than the finest zoom needs, with
# overviews, which every block then reads: each block of each zoom reading the whole picture at its own
# resolution took minutes.
COPIED_PIXELS = 16 << 20
# Reading that once costs a minute or so: an orthophoto of 8 km a side (zoom 12's reach) at 25 cm.
MAX_PIXELS = 1000 * 1000 * 1000


class Aerial:
    def __init__(self, path, finest_zoom=18):
        self.path = path
        self._copy = None
        # How to open the source again: a process forked to draw blocks must not read through its
        # parent's file handle, whose offset the processes would share (strips then read wrong).
        self._reopen = lambda: gdal.Open(str(path))
        with reading(path):
            self._open(path, finest_zoom)
        self._pid = os.getpid()

    def _open(self, path, finest_zoom):
        self.source = gdal.Open(str(path))
        src = self.source
        if not src.GetProjection() and not src.GetGCPCount():
            raise AerialError("the aerial picture %s says nothing of where it lies (no coordinate system)" % path)
        if src.RasterXSize * src.RasterYSize > MAX_PIXELS:
            raise AerialError("the aerial picture %s is %d x %d pixels, more than the %d million read here: "
                              "cut it to the site's surroundings first (gdal_translate -projwin)"
                              % (path, src.RasterXSize, src.RasterYSize, MAX_PIXELS // 1000000))
        if not src.GetGCPCount():
            # GDAL's warper never returns from a transform that is not finite (a minute and more on
            # one infinite term) and cannot invert one of zero area.
            gt = src.GetGeoTransform(can_return_null=True)
            if gt is None or not all(math.isfinite(v) for v in gt) or gt[1] * gt[5] - gt[2] * gt[4] == 0:
                raise AerialError("the aerial picture %s has no usable placing on the ground (its geotransform is %s)"
                                  % (path, ", ".join("%g" % v for v in gt) if gt else "missing"))
        if src.RasterCount not in (1, 3, 4) and src.RasterCount < 3:
            raise AerialError("the aerial picture %s has %d bands; expected grey, RGB or RGBA" % (path, src.RasterCount))
        band = src.GetRasterBand(1)
        if band.GetColorTable() is not None:
            # Expanded as it is read, not held whole in memory.
            self.source = gdal.Translate("", src, format="VRT", rgbExpand="rgb")
            self._reopen = lambda: gdal.Translate("", gdal.Open(str(path)), format="VRT", rgbExpand="rgb")
        self.extent, pixel = self._extent()
        self._reduce(pixel, finest_zoom)
        self.bands = [1, 1, 1] if self.source.RasterCount < 3 else [1, 2, 3]
        # Values other than bytes are stretched from their range to 0..255.
        self.scale = None
        if self.source.GetRasterBand(1).DataType != gdal.GDT_Byte:
            lo, hi = [], []
            for b in sorted(set(self.bands)):
                stats = self.source.GetRasterBand(b).ComputeRasterMinMax(True)
                lo.append(stats[0])
                hi.append(stats[1])
            # Infinities and NaNs (in floating-point pictures) stretch nothing; they draw black.
            if all(math.isfinite(v) for v in lo + hi):
                self.scale = (min(lo), max(hi))

    def _reduce(self, pixel, finest_zoom):
        """The source replaced by a reduced copy with overviews when it is large or finer than needed
        (along either side: a picture of 2 x 1000000 pixels a millimetre tall took the warper a minute)."""
        src = self.source
        w, s, e, n = self.extent
        latitude = max(-80.0, min(80.0, (s + n) / 2))
        needed = mercator.metres_per_pixel(latitude, finest_zoom)
        ground = (abs(pixel[0]) * 111320.0 * math.cos(math.radians(latitude)), abs(pixel[1]) * 111320.0)
        fx, fy = (max(1, int(needed / g)) if g > 0 else 1 for g in ground)
        if fx < 2 and fy < 2 and src.RasterXSize * src.RasterYSize <= COPIED_PIXELS:
            return
        fx, fy = min(fx, src.RasterXSize), min(fy, src.RasterYSize)
        width, height = src.RasterXSize // fx, src.RasterYSize // fy
        if src.RasterXSize * src.RasterYSize <= COPIED_PIXELS:
            copy = self._averaged(src, fx, fy, width, height)
            self._reopen = None  # in memory: a forked process has its own
        else:
            self._copy = tempfile.TemporaryDirectory(prefix="zarvello-aerial-")
            reduced = os.path.join(self._copy.name, "aerial.tif")
            copy = gdal.Translate(reduced, src, format="GTiff", width=width,
                                  height=height, resampleAlg="average",
                                  creationOptions=["TILED=YES", "BIGTIFF=IF_SAFER"])
            self._reopen = lambda: gdal.Open(reduced)
        levels = [f for f in (2, 4, 8, 16, 32, 64, 128) if min(width, height) // f >= 64]
        if levels:
            copy.BuildOverviews("AVERAGE", levels)
        copy.FlushCache()  # on disk whole before a forked process opens it again
        self.source = copy

    @staticmethod
    def _averaged(src, fx, fy, width, height):
        """A small picture averaged in fx x fy blocks in memory, a band at a time. GDAL's own average
        of a picture a million pixels wide and two tall did not finish in minutes."""
        out = gdal.GetDriverByName("MEM").Create("", width, height, src.RasterCount,
                                                 src.GetRasterBand(1).DataType)
        if src.GetGCPCount():
            gcps = [gdal.GCP(g.GCPX, g.GCPY, g.GCPZ, g.GCPPixel / fx, g.GCPLine / fy) for g in src.GetGCPs()]
            out.SetGCPs(gcps, src.GetGCPProjection())
        else:
            gt = src.GetGeoTransform()
            out.SetGeoTransform((gt[0], gt[1] * fx, gt[2] * fy, gt[3], gt[4] * fx, gt[5] * fy))
            out.SetProjection(src.GetProjection())
        for b in range(1, src.RasterCount + 1):
            band = src.GetRasterBand(b)
            values = band.ReadAsArray(0, 0, width * fx, height * fy)
            with np.errstate(all="ignore"):
                mean = values.reshape(height, fy, width, fx).mean(axis=(1, 3))
            target = out.GetRasterBand(b)
            target.WriteArray(mean if np.iscomplexobj(values) or values.dtype.kind == "f" else np.rint(mean))
            target.SetColorInterpretation(band.GetColorInterpretation())
        return out

    def _extent(self):
        """West, south, east, north in degrees of the picture's edges, and the size of its pixels in
        degrees of longitude and of latitude. Worked out from points along its edges (or its control points), each
        checked to lie on the earth: GDAL's own estimate (AutoCreateWarpedVRT) never returns for a
        corner a hundred orders of magnitude off and crashes for some."""
        src = self.source
        wgs84 = osr.SpatialReference()
        wgs84.ImportFromEPSG(4326)
        wgs84.SetAxisMappingStrategy(osr.OAMS_TRADITIONAL_GIS_ORDER)
        if src.GetGCPCount():
            srs = src.GetGCPSpatialRef()
            points = [(g.GCPX, g.GCPY) for g in src.GetGCPs()]
        else:
            srs = src.GetSpatialRef()
            gt = src.GetGeoTransform()
            w, h = src.RasterXSize, src.RasterYSize
            edge = [k / 16 for k in range(17)]
            pixels = [(f * w, 0) for f in edge] + [(f * w, h) for f in edge] + [(0, f * h) for f in edge] + \
                     [(w, f * h) for f in edge]
            points = [(gt[0] + px * gt[1] + py * gt[2], gt[3] + px * gt[4] + py * gt[5]) for px, py in pixels]
        if srs is None:
            raise AerialError("the aerial picture %s says nothing of where it lies (no coordinate system)" % self.path)
        srs.SetAxisMappingStrategy(osr.OAMS_TRADITIONAL_GIS_ORDER)
        # Nothing on the earth lies further out than this in any map projection; PROJ loops for ever
        # on some points far beyond (it winds a longitude of 1e293 degrees back a turn at a time).
        reach = 1000.0 if srs.IsGeographic() else 1e8 / max(srs.GetLinearUnits(), 1e-9)
        if not all(math.isfinite(x) and math.isfinite(y) and abs(x) <= reach and abs(y) <= reach for x, y in points):
            points = []
        try:
            to_degrees = osr.CoordinateTransformation(srs, wgs84)
        except RuntimeError:
            raise AerialError("the aerial picture %s cannot be placed on the map: its coordinate system (%s) does "
                              "not say where on the earth it lies" % (self.path, srs.GetName())) from None
        try:
            lonlat = [to_degrees.TransformPoint(x, y)[:2] for x, y in points] if points else []
        except RuntimeError:
            lonlat = []
        if not lonlat or not all(math.isfinite(lon) and math.isfinite(lat) and abs(lat) <= 90 and abs(lon) <= 540
                                 for lon, lat in lonlat):
            raise AerialError("the aerial picture %s cannot be placed on the map: its edges do not lie on the earth"
                              % self.path)
        lons, lats = [p[0] for p in lonlat], [p[1] for p in lonlat]
        extent = min(lons), min(lats), max(lons), max(lats)
        return extent, ((extent[2] - extent[0]) / max(src.RasterXSize, 1), (extent[3] - extent[1]) / max(src.RasterYSize, 1))

    def overlaps(self, west, south, east, north):
        w, s, e, n = self.extent
        return w < east and e > west and s < north and n > south

    def block(self, z, window):
        """The picture under level pixels `window` (x0, y0, x1, y1) as an RGB24 cairo surface."""
        with reading(self.path):
            if self._pid != os.getpid():
                if self._reopen:
                    self.source = self._reopen()
                self._pid = os.getpid()
            return self._block(z, window)

    def _block(self, z, window):
        x0, y0, x1, y1 = window
        width, height = int(x1 - x0), int(y1 - y0)
        mx0, my1 = mercator.mercator_metres((x0, y0), z)
        mx1, my0 = mercator.mercator_metres((x1, y1), z)
        options = dict(format="MEM", dstSRS="EPSG:3857", outputBounds=(mx0, my0, mx1, my1), width=width,
                       height=height, resampleAlg="cubic", dstAlpha=True, outputType=gdal.GDT_Float32)
        out = gdal.Warp("", self.source, **options)
        rgb = np.stack([out.GetRasterBand(b).ReadAsArray() for b in self.bands], axis=2).astype(np.float64)
        alpha = out.GetRasterBand(out.RasterCount).ReadAsArray().astype(np.float64)
        with np.errstate(all="ignore"):
            rgb[~np.isfinite(rgb)] = 0
            if self.scale:
                lo, hi = self.scale
                rgb = (rgb - lo) * (255.0 / max(1e-9, hi - lo))
            alpha = np.clip(np.nan_to_num(alpha) / 255.0, 0, 1)[:, :, None]
            rgb = np.clip(np.nan_to_num(rgb), 0, 255) * alpha + np.array(UNCOVERED, dtype=np.float64) * (1 - alpha)
        pixels = np.zeros((height, width, 4), dtype=np.uint8)
        pixels[:, :, 0] = rgb[:, :, 2]
        pixels[:, :, 1] = rgb[:, :, 1]
        pixels[:, :, 2] = rgb[:, :, 0]
        pixels[:, :, 3] = 255
        stride = cairo.ImageSurface.format_stride_for_width(cairo.FORMAT_RGB24, width)
        assert stride == width * 4
        return cairo.ImageSurface.create_for_data(memoryview(pixels).cast("B"), cairo.FORMAT_RGB24, width, height,
                                                  stride), pixels
