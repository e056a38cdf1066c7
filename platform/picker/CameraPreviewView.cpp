/*
 * Starts and stops the camera on request and paints its latest frame scaled to cover the view.
 * While running, each draw books the next one, so the preview keeps itself moving without a timer
 * of its own; once stopped, drawing still happens on demand but books nothing further.
 */
#include "platform/picker/CameraPreviewView.h"

#include <algorithm>
#include <cmath>

namespace zv {

CameraPreviewView::CameraPreviewView(Rect frame, CameraDevice* camera) : View(frame), camera_(camera) {
    setName("cameraPreview");
    setBackgroundColor(Color::black());
    setClipsToBounds(true);
}

void CameraPreviewView::setRunning(bool running) {
    // Repeated calls are dropped, so the camera sees start and stop strictly in turn. Without a
    // camera, running_ stays false.
    if (!camera_ || running == running_) return;
    running_ = running;
    if (running_)
        camera_->start();
    else
        camera_->stop();
    setNeedsDisplay();
}

void CameraPreviewView::drawContent(cairo_t* cr, DrawContext& context) {
    if (!camera_) return;
    CairoSurface frame = camera_->previewFrame(context.now);
    // The next frame is due at the camera's rate, whether or not this one had arrived.
    if (running_) context.redrawAt((std::floor(context.now / kFrameInterval) + 1) * kFrameInterval);
    // The next draw is booked before this return, so a late first frame does not end the redraw
    // chain.
    if (!frame) return;
    Rect b = bounds();
    double w = cairo_image_surface_get_width(frame.get()), h = cairo_image_surface_get_height(frame.get());
    if (w <= 0 || h <= 0) return;
    // The larger ratio covers the view and the excess is cut evenly. A 400x200 frame in a 100x100
    // view has ratios 0.25 and 0.5; 0.5 makes it 200 wide, shifted left by 50.
    double scale = std::max(b.width / w, b.height / h);
    cairo_save(cr);
    cairo_rectangle(cr, b.x, b.y, b.width, b.height);
    cairo_clip(cr);
    cairo_translate(cr, b.x + (b.width - w * scale) / 2, b.y + (b.height - h * scale) / 2);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, frame.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
}

std::string CameraPreviewView::describeContent() const {
    if (!camera_) return "camera=none";
    return "camera=" + camera_->describe() + (running_ ? " running" : " stopped");
}

}  // namespace zv
