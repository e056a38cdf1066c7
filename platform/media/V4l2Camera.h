#pragma once
// A real camera: a V4L2 capture device read through libv4l2, which converts whatever the device
// delivers (YUYV, MJPEG, ...) to RGB24. A reader thread keeps the newest frame; the main thread
// takes it when it draws. open() fails, with a reason, for a path that is absent or is not a
// video capture device, so the platform can say "no camera" as a phone without one does.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/core/RunLoop.h"
#include "platform/media/CameraDevice.h"

namespace zv {

class V4l2Camera final : public CameraDevice {
public:
    // Opens and sets up the device; nullptr and `error` set when it is no capture device.
    static std::unique_ptr<V4l2Camera> open(const std::string& path, RunLoop& loop, std::string& error);
    ~V4l2Camera() override;

    void start() override;
    void stop() override;
    CairoSurface previewFrame(double now) override;
    CairoSurface takePicture(double now) override;
    std::string describe() const override { return path_; }

    // Called on the main thread whenever a new frame has arrived (a view asks to be redrawn).
    void setFrameArrived(std::function<void()> arrived) { frameArrived_ = std::move(arrived); }

private:
    V4l2Camera(std::string path, int fd, int width, int height, unsigned stride, RunLoop& loop);
    void read(std::stop_token stop);

    std::string path_;
    int fd_;
    int width_, height_;
    unsigned stride_;  // bytes per RGB24 row as the device gives them
    RunLoop& loop_;
    std::function<void()> frameArrived_;
    std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);

    std::mutex frameMutex_;
    CairoSurface latest_;  // written by the reader, read by the main thread; both under frameMutex_
    std::jthread reader_;
};

}  // namespace zv
