#include "platform/media/V4l2Camera.h"

#include <fcntl.h>
#include <libv4l2.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

namespace zv {
namespace {

// What the preview asks of the device; the driver picks the nearest size it has.
constexpr int kWantedWidth = 1280, kWantedHeight = 960;
constexpr int kPollMilliseconds = 200;

int xioctl(int fd, unsigned long request, void* arg) {
    int r;
    do r = v4l2_ioctl(fd, request, arg);
    while (r < 0 && errno == EINTR);
    return r;
}

std::string why(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// RGB24 bytes (r, g, b) into a cairo RGB24 surface (native-endian xRGB words).
CairoSurface toSurface(const std::uint8_t* rgb, int width, int height, unsigned stride) {
    CairoSurface surface = CairoSurface::image(CAIRO_FORMAT_RGB24, width, height);
    if (!surface) return surface;
    cairo_surface_flush(surface.get());
    auto* out = cairo_image_surface_get_data(surface.get());
    int outStride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = rgb + static_cast<size_t>(y) * stride;
        auto* row = reinterpret_cast<std::uint32_t*>(out + static_cast<size_t>(y) * outStride);
        for (int x = 0; x < width; ++x, in += 3) row[x] = 0xFF000000u | (in[0] << 16) | (in[1] << 8) | in[2];
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

}  // namespace

std::unique_ptr<V4l2Camera> V4l2Camera::open(const std::string& path, RunLoop& loop, std::string& error) {
    // Asked plainly first: libv4l2 would complain on standard error about anything that is no camera.
    int raw = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (raw < 0) {
        error = why(("cannot open " + path).c_str());
        return nullptr;
    }
    v4l2_capability caps{};
    if (::ioctl(raw, VIDIOC_QUERYCAP, &caps) < 0) {
        error = path + " is not a video device";
        ::close(raw);
        return nullptr;
    }
    int fd = v4l2_fd_open(raw, 0);
    if (fd < 0) {
        error = why(("cannot use " + path).c_str());
        ::close(raw);
        return nullptr;
    }
    std::uint32_t c = (caps.capabilities & V4L2_CAP_DEVICE_CAPS) ? caps.device_caps : caps.capabilities;
    if (!(c & V4L2_CAP_VIDEO_CAPTURE)) {
        error = path + " is not a capture device";
        v4l2_close(fd);
        return nullptr;
    }
    if (!(c & (V4L2_CAP_READWRITE | V4L2_CAP_STREAMING))) {
        error = path + " can neither be read nor streamed";
        v4l2_close(fd);
        return nullptr;
    }
    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    format.fmt.pix.width = kWantedWidth;
    format.fmt.pix.height = kWantedHeight;
    format.fmt.pix.pixelformat = V4L2_PIX_FMT_RGB24;  // libv4l2 converts to it from the device's own
    format.fmt.pix.field = V4L2_FIELD_ANY;
    if (xioctl(fd, VIDIOC_S_FMT, &format) < 0 || format.fmt.pix.pixelformat != V4L2_PIX_FMT_RGB24) {
        error = path + " gives no picture format that can be converted";
        v4l2_close(fd);
        return nullptr;
    }
    unsigned stride = std::max(format.fmt.pix.bytesperline, format.fmt.pix.width * 3);
    return std::unique_ptr<V4l2Camera>(new V4l2Camera(path, fd, static_cast<int>(format.fmt.pix.width),
                                                      static_cast<int>(format.fmt.pix.height), stride, loop));
}

V4l2Camera::V4l2Camera(std::string path, int fd, int width, int height, unsigned stride, RunLoop& loop)
    : path_(std::move(path)), fd_(fd), width_(width), height_(height), stride_(stride), loop_(loop) {}

V4l2Camera::~V4l2Camera() {
    stop();
    *alive_ = false;
    v4l2_close(fd_);
}

void V4l2Camera::start() {
    if (reader_.joinable()) return;
    reader_ = std::jthread([this](std::stop_token stop) { read(stop); });
}

void V4l2Camera::stop() {
    if (!reader_.joinable()) return;
    reader_.request_stop();
    reader_.join();
}

// libv4l2 emulates read() on streaming-only devices, so one simple loop serves both kinds.
void V4l2Camera::read(std::stop_token stop) {
    std::vector<std::uint8_t> buffer(static_cast<size_t>(stride_) * height_);
    while (!stop.stop_requested()) {
        pollfd p{fd_, POLLIN, 0};
        int ready = ::poll(&p, 1, kPollMilliseconds);
        if (ready <= 0) continue;
        ssize_t n = v4l2_read(fd_, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) continue;
            break;  // the device went away: the preview keeps its last frame
        }
        if (static_cast<size_t>(n) < static_cast<size_t>(width_) * 3 * height_) continue;  // a short frame
        CairoSurface frame = toSurface(buffer.data(), width_, height_, stride_);
        {
            std::lock_guard lock(frameMutex_);
            latest_ = std::move(frame);
        }
        loop_.postFromAnyThread([this, alive = alive_] {
            if (*alive && frameArrived_) frameArrived_();
        });
    }
}

CairoSurface V4l2Camera::previewFrame(double) {
    std::lock_guard lock(frameMutex_);
    return latest_;
}

CairoSurface V4l2Camera::takePicture(double now) {
    // The still is the newest full frame: a capture device has no separate still mode here.
    return previewFrame(now);
}

}  // namespace zv
