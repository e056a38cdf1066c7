/*
 * Checks a camera that draws its own pictures from the time it is given, and the refusal of paths
 * that are no capture device. The drawn camera has to be started before it yields a frame, and
 * once stopped it goes on returning its last one. Comparing surface pointers shows that a frame
 * was reused, while comparing bytes shows that two separate drawings are alike.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "TestPlatform.h"
#include "platform/media/TestCamera.h"
#include "platform/media/V4l2Camera.h"

using namespace zv;

namespace {

bool samePixels(const CairoSurface& a, const CairoSurface& b) {
    int h = cairo_image_surface_get_height(a.get()), stride = cairo_image_surface_get_stride(a.get());
    // Height and stride are compared first, so memcmp reads the same number of bytes from both and
    // stays within each buffer.
    return h == cairo_image_surface_get_height(b.get()) && stride == cairo_image_surface_get_stride(b.get()) &&
           std::memcmp(cairo_image_surface_get_data(a.get()), cairo_image_surface_get_data(b.get()),
                       static_cast<size_t>(h) * stride) == 0;
}

TEST(TestCamera, ThePictureMovesWithTheClockAndRepeatsForTheSameTime) {
    TestCamera camera;
    camera.start();
    CairoSurface first = camera.previewFrame(2.0);
    ASSERT_TRUE(first);
    EXPECT_EQ(cairo_image_surface_get_width(first.get()), TestCamera::kPreviewWidth);
    EXPECT_EQ(cairo_image_surface_get_format(first.get()), CAIRO_FORMAT_RGB24);
    EXPECT_EQ(camera.previewFrame(2.01).get(), first.get());  // the same camera frame is not drawn again
    CairoSurface later = camera.previewFrame(7.0);
    EXPECT_FALSE(samePixels(first, later));
    // A second camera has no earlier frames to reuse, so equal pixels show that the time alone
    // decides the picture.
    TestCamera other;
    other.start();
    EXPECT_TRUE(samePixels(first, other.previewFrame(2.0)));  // the same instant, the same picture
}

TEST(TestCamera, StillsAreFullSizeAndAStoppedCameraFreezes) {
    TestCamera camera;
    EXPECT_FALSE(camera.previewFrame(1));  // nothing before it starts
    camera.start();
    CairoSurface still = camera.takePicture(3);
    EXPECT_EQ(cairo_image_surface_get_width(still.get()), TestCamera::kStillWidth);
    EXPECT_EQ(cairo_image_surface_get_height(still.get()), TestCamera::kStillHeight);
    CairoSurface shown = camera.previewFrame(3);
    camera.stop();
    // Asked for a time six seconds later, the stopped camera hands back the very same surface.
    EXPECT_EQ(camera.previewFrame(9).get(), shown.get());
}

TEST(V4l2Camera, WhatIsNoCaptureDeviceOpensNoCamera) {
    RunLoop loop;
    struct Case {
        const char* path;
        const char* reason;
    } cases[] = {
        {"/dev/null", "/dev/null is not a video device"},
        {"/dev/zv-no-such-camera", "cannot open /dev/zv-no-such-camera"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(V4l2Camera::open(c.path, loop, error)) << c.path;
        // The reason is searched for within the message, so more text may stand around it.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

}  // namespace
