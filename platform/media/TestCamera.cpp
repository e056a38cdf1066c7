/*
 * Paints a moving seaside scene in place of a real camera's picture. The scene follows from the
 * size and the time alone, so the same moment gives the same picture again. Previews round the
 * time down to a frame interval and keep the last frame, while a still is drawn afresh at its
 * exact time and in its own size.
 */
#include "platform/media/TestCamera.h"

#include <cmath>

namespace zv {
namespace {

constexpr double kFrameInterval = 1.0 / 30;  // a phone camera's preview rate

CairoSurface render(int width, int height, double t) {
    CairoSurface surface = CairoSurface::image(CAIRO_FORMAT_RGB24, width, height);
    if (!surface) return surface;
    CairoContext cr = makeContext(surface);
    TestCamera::drawScene(cr.get(), {static_cast<double>(width), static_cast<double>(height)}, t);
    cairo_surface_flush(surface.get());
    return surface;
}

}  // namespace

// Places are fractions of the width and height, so a preview and a still show the same scene. It
// is painted from back to front, and later shapes cover earlier ones, so the order of the blocks
// matters.
void TestCamera::drawScene(cairo_t* cr, Size size, double t) {
    const double w = size.width, h = size.height, horizon = h * 0.58;
    // Sky: the light turns from noon blue to late afternoon over a minute, and back.
    double warm = 0.5 - 0.5 * std::cos(t * 2 * M_PI / 60);
    // `warm` is 0 at t = 0, 1 at 30 seconds and 0 again at 60. The red at the top of the sky goes
    // from 0.30 to 0.55 and back with it.
    CairoPattern sky(cairo_pattern_create_linear(0, 0, 0, horizon));
    cairo_pattern_add_color_stop_rgb(sky.get(), 0, 0.30 + 0.25 * warm, 0.55 + 0.05 * warm, 0.85 - 0.25 * warm);
    cairo_pattern_add_color_stop_rgb(sky.get(), 1, 0.80 + 0.15 * warm, 0.85 - 0.05 * warm, 0.90 - 0.35 * warm);
    cairo_set_source(cr, sky.get());
    cairo_rectangle(cr, 0, 0, w, horizon);
    cairo_fill(cr);

    // Sun.
    cairo_set_source_rgba(cr, 1, 0.95, 0.7, 0.9);
    // The sun sinks as the light warms, from 0.15 to 0.35 of the height. Its radius depends on the
    // height alone, so it stays round in any shape of picture.
    cairo_arc(cr, w * (0.75 - 0.1 * warm), h * (0.15 + 0.2 * warm), h * 0.06, 0, 2 * M_PI);
    cairo_fill(cr);

    // The hill with the castle on it.
    cairo_set_source_rgb(cr, 0.25, 0.38, 0.22);
    cairo_move_to(cr, 0, horizon);
    cairo_curve_to(cr, w * 0.15, horizon - h * 0.22, w * 0.45, horizon - h * 0.25, w * 0.62, horizon);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.55, 0.52, 0.47);
    // The castle is measured in units of `u`, upwards from its foot at `cy`. The wall is 4 units
    // high, the towers reach 7, and the keep stands on the wall from 4 to 9.
    double cx = w * 0.22, cy = horizon - h * 0.21, u = h * 0.025;
    cairo_rectangle(cr, cx, cy - 4 * u, 8 * u, 4 * u);        // curtain wall
    cairo_rectangle(cr, cx - u, cy - 7 * u, 2.5 * u, 7 * u);  // towers
    cairo_rectangle(cr, cx + 6.5 * u, cy - 7 * u, 2.5 * u, 7 * u);
    cairo_rectangle(cr, cx + 3 * u, cy - 9 * u, 2 * u, 5 * u);  // keep
    // The towers overlap the wall in one path; Cairo's default winding rule fills the overlap
    // instead of cutting it out.
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.2, 0.18, 0.16);
    cairo_rectangle(cr, cx + 3.5 * u, cy - 2 * u, u, 2 * u);  // gate
    cairo_fill(cr);

    // Sea, with a slow swell.
    CairoPattern sea(cairo_pattern_create_linear(0, horizon, 0, h));
    cairo_pattern_add_color_stop_rgb(sea.get(), 0, 0.15, 0.35, 0.5);
    cairo_pattern_add_color_stop_rgb(sea.get(), 1, 0.05, 0.18, 0.3);
    cairo_set_source(cr, sea.get());
    cairo_rectangle(cr, 0, horizon, w, h - horizon);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
    cairo_set_line_width(cr, h * 0.004);
    for (int row = 0; row < 6; ++row) {
        double y = horizon + (h - horizon) * (0.12 + row * 0.15);
        for (double x = -w * 0.1; x < w * 1.1; x += w * 0.12) {
            // Each row slides right and wraps after one wave spacing, where the next wave takes
            // over the place, so no jump shows. The top row needs 12 seconds for a spacing, the
            // sixth row 2. Starting left of the picture keeps that edge filled.
            double dx = std::fmod(t * w * 0.01 * (row + 1), w * 0.12);
            cairo_move_to(cr, x + dx, y);
            cairo_rel_curve_to(cr, w * 0.02, -h * 0.008, w * 0.04, -h * 0.008, w * 0.06, 0);
        }
        cairo_stroke(cr);
    }

    // Boats that drift across and come round again.
    for (int boat = 0; boat < 2; ++boat) {
        double speed = 0.02 + 0.015 * boat;
        // The remainder runs from 0 to 1.2 widths and is moved back by 0.1, so a boat's middle
        // turns round a tenth of the width beyond the edges. At t = 0 the boats are at 0.2 and
        // 0.65 of the width; a full round takes 60 seconds for the first and about 34 for the
        // second.
        double x = std::fmod(t * speed + 0.3 + 0.45 * boat, 1.2) * w - 0.1 * w;
        double y = horizon + (h - horizon) * (0.25 + 0.35 * boat);
        double s = h * (0.04 + 0.03 * boat);
        cairo_set_source_rgb(cr, 0.45, 0.2, 0.1);
        cairo_move_to(cr, x - 1.5 * s, y);
        cairo_line_to(cr, x + 1.5 * s, y);
        cairo_line_to(cr, x + 1.1 * s, y + 0.5 * s);
        cairo_line_to(cr, x - 1.1 * s, y + 0.5 * s);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.95, 0.93, 0.88);
        cairo_move_to(cr, x, y - 0.1 * s);
        cairo_line_to(cr, x, y - 2.2 * s);
        cairo_line_to(cr, x + 1.2 * s, y - 0.1 * s);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
}

CairoSurface TestCamera::previewFrame(double now) {
    // While not running, the frame held is handed back as it is and nothing is drawn.
    if (!running_) return frame_;
    // One new frame per camera frame interval; redraws in between reuse it.
    double frameTime = std::floor(now / kFrameInterval) * kFrameInterval;
    // Times 1.05 and 1.06 both fall in interval 31 and give exactly the same frameTime, so
    // comparing doubles works here. A frame that could not be made stays empty and is tried again
    // at the next call.
    if (!frame_ || frameTime != frameTime_) {
        frame_ = render(kPreviewWidth, kPreviewHeight, frameTime);
        frameTime_ = frameTime;
    }
    return frame_;
}

// Does not look at running_ and leaves the preview frame alone.
CairoSurface TestCamera::takePicture(double now) { return render(kStillWidth, kStillHeight, now); }

}  // namespace zv
