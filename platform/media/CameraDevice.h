#pragma once
// A camera as the image picker uses it: it shows a live picture while running and takes one
// still picture on request. Started, stopped and asked on the main thread only.
#include <memory>
#include <string>

#include "platform/graphics/CairoHandles.h"

namespace zv {

class CameraDevice {
public:
    virtual ~CameraDevice() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
    // The newest preview frame (an RGB24 image surface, the camera's own pixel size); empty before
    // the first frame. `now` is the platform clock, for cameras that make their own pictures.
    virtual CairoSurface previewFrame(double now) = 0;
    // A still picture at the camera's full resolution, as the shutter takes it; empty if none can be had.
    virtual CairoSurface takePicture(double now) = 0;
    // For the log: "test", or the device path.
    virtual std::string describe() const = 0;
};

}  // namespace zv
