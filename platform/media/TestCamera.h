#pragma once
// A synthetic camera for machines without one: a small harbour scene in which boats drift and
// the light changes with time. Each frame is drawn from the platform clock alone, so on the
// headless host's virtual clock the same script shows the same pictures on every run.
#include "platform/core/Geometry.h"
#include "platform/media/CameraDevice.h"

namespace zv {

class TestCamera final : public CameraDevice {
public:
    // Preview and still sizes, in pixels: a 4:3 sensor.
    static constexpr int kPreviewWidth = 640, kPreviewHeight = 480;
    static constexpr int kStillWidth = 1600, kStillHeight = 1200;

    void start() override { running_ = true; }
    void stop() override { running_ = false; }
    CairoSurface previewFrame(double now) override;
    CairoSurface takePicture(double now) override;
    std::string describe() const override { return "test"; }

    // Draws the scene at time `t` into `cr`, filling `size` (user units).
    static void drawScene(cairo_t* cr, Size size, double t);

private:
    bool running_ = false;
    CairoSurface frame_;
    double frameTime_ = -1;
};

}  // namespace zv
