#pragma once
// Where the phone's screen lies in a window's pixels: as large as fits, centred, the same scale
// across and down, never stretched; what is left over on the sides (or above and below) is bars.
#include "platform/core/Geometry.h"

namespace zv {

struct Letterbox {
    // `screen` in points in an output of `width` × `height` pixels.
    static Letterbox fit(Size screen, int width, int height);

    int x = 0, y = 0, width = 0, height = 0;  // the screen's pixels in the output
    double scale = 1;                         // output pixels per point
    Size screen;

    // An output pixel position as a point of the screen (outside it on the bars).
    Point toPoints(double px, double py) const { return {(px - x) / scale, (py - y) / scale}; }
    // A point of the screen as an output pixel position.
    double pixelX(double points) const { return x + points * scale; }
    double pixelY(double points) const { return y + points * scale; }
};

}  // namespace zv
