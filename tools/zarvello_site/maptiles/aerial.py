"""An aerial picture (any georeferenced raster GDAL reads) reprojected to Web Mercator, a block
of tiles at a time."""

import cairo
import numpy as np
from osgeo import gdal, osr

from zarvello_site.maptiles import mercator

gdal.UseExceptions()

# Where the picture does not reach.
UNCOVERED = (0x4a, 0x4f, 0x4a)


class AerialError(Exception):
    pass


class Aerial:
    def __init__(self, path):
        try:
            self.source = gdal.Open(str(path))
        except RuntimeError as e:
            raise AerialError("cannot read the aerial picture %s: %s" % (path, str(e).strip()))
        src = self.source
        if not src.GetProjection() and not src.GetGCPCount():
            raise AerialError("the aerial picture %s says nothing of where it lies (no coordinate system)" % path)
        if src.RasterCount not in (1, 3, 4) and src.RasterCount < 3:
            raise AerialError("the aerial picture %s has %d bands; expected grey, RGB or RGBA" % (path, src.RasterCount))
        band = src.GetRasterBand(1)
        if band.GetColorTable() is not None:
            self.source = gdal.Translate("", src, format="MEM", rgbExpand="rgb")
        self.bands = [1, 1, 1] if self.source.RasterCount < 3 else [1, 2, 3]
        # Values other than bytes are stretched from their range to 0..255.
        self.scale = None
        if self.source.GetRasterBand(1).DataType != gdal.GDT_Byte:
            lo, hi = [], []
            for b in sorted(set(self.bands)):
                stats = self.source.GetRasterBand(b).ComputeRasterMinMax(True)
                lo.append(stats[0])
                hi.append(stats[1])
            self.scale = (min(lo), max(hi))
        self.extent = self._extent()

    def _extent(self):
        """West, south, east, north in degrees of the picture's corners."""
        warped = gdal.AutoCreateWarpedVRT(self.source, None, osr.SRS_WKT_WGS84_LAT_LONG)
        if warped is None:
            raise AerialError("the aerial picture cannot be placed on the map")
        gt = warped.GetGeoTransform()
        w, h = warped.RasterXSize, warped.RasterYSize
        xs, ys = (gt[0], gt[0] + gt[1] * w), (gt[3], gt[3] + gt[5] * h)
        return min(xs), min(ys), max(xs), max(ys)

    def overlaps(self, west, south, east, north):
        w, s, e, n = self.extent
        return w < east and e > west and s < north and n > south

    def block(self, z, window):
        """The picture under level pixels `window` (x0, y0, x1, y1) as an RGB24 cairo surface."""
        x0, y0, x1, y1 = window
        width, height = int(x1 - x0), int(y1 - y0)
        mx0, my1 = mercator.mercator_metres((x0, y0), z)
        mx1, my0 = mercator.mercator_metres((x1, y1), z)
        options = dict(format="MEM", dstSRS="EPSG:3857", outputBounds=(mx0, my0, mx1, my1), width=width,
                       height=height, resampleAlg="cubic", dstAlpha=True, outputType=gdal.GDT_Float32)
        out = gdal.Warp("", self.source, **options)
        rgb = np.stack([out.GetRasterBand(b).ReadAsArray() for b in self.bands], axis=2)
        alpha = out.GetRasterBand(out.RasterCount).ReadAsArray()
        if self.scale:
            lo, hi = self.scale
            rgb = (rgb - lo) * (255.0 / max(1e-9, hi - lo))
        alpha = np.clip(alpha / 255.0, 0, 1)[:, :, None]
        rgb = np.clip(rgb, 0, 255) * alpha + np.array(UNCOVERED, dtype=np.float32) * (1 - alpha)
        pixels = np.zeros((height, width, 4), dtype=np.uint8)
        pixels[:, :, 0] = rgb[:, :, 2]
        pixels[:, :, 1] = rgb[:, :, 1]
        pixels[:, :, 2] = rgb[:, :, 0]
        pixels[:, :, 3] = 255
        stride = cairo.ImageSurface.format_stride_for_width(cairo.FORMAT_RGB24, width)
        assert stride == width * 4
        return cairo.ImageSurface.create_for_data(memoryview(pixels).cast("B"), cairo.FORMAT_RGB24, width, height,
                                                  stride), pixels
