/*
 * Stacks a live camera preview above a bar with cancel and shutter buttons, and produces one
 * picture for the picker. A picture comes either from a still, taken when the shutter is tapped,
 * or from a file named by the caller; both end in picked() with the source word "camera". The two
 * routes share the camera as a precondition, and a failure on either one leaves the picker waiting
 * without a delivery.
 */
#include "platform/picker/CameraPane.h"

#include "platform/core/EventLog.h"
#include "platform/graphics/Image.h"
#include "platform/media/PictureFile.h"
#include "platform/ui/ViewHost.h"

namespace zv {

CameraPane::CameraPane(Rect frame, CameraDevice* camera, Actions actions)
    : PickerPane(frame, std::move(actions)), camera_(camera) {
    setName("cameraPane");
    setBackgroundColor(Color::black());
    double barTop = frame.height - kPickerBarHeight;
    preview_ = std::make_shared<CameraPreviewView>(Rect{0, 0, frame.width, barTop}, camera);
    addSubview(preview_);

    auto bar = std::make_shared<PickerBar>(Rect{0, barTop, frame.width, kPickerBarHeight});
    addSubview(bar);
    cancel_ = std::make_shared<BarButton>(Rect{8, 11, 64, 31}, "Cancel");
    cancel_->setName("pickerCancel");
    cancel_->addTarget([this](Control&) { cancel(); }, kTouchUpInside);
    bar->addSubview(cancel_);
    // Half of the 46-point width is taken off the middle, so a 320-point frame puts the button
    // from x 137 to 183.
    shutter_ = std::make_shared<ShutterButton>(Rect{frame.width / 2 - 23, 3.5, 46, 46});
    shutter_->setEnabled(camera_ != nullptr);
    shutter_->addTarget([this](Control&) { takePicture(); }, kTouchUpInside);
    bar->addSubview(shutter_);
}

void CameraPane::takePicture() {
    ViewHost* h = host();
    // The host supplies both the clock and the log, so a pane outside a window can neither take a
    // still nor report a failure.
    if (!camera_ || !h) return;
    CairoSurface still = camera_->takePicture(h->now());
    if (!still) {
        h->log().log("camera " + camera_->describe() + " gave no picture");
        return;
    }
    picked(deliveredPicture(std::move(still)), "camera");
}

bool CameraPane::pickFile(const std::filesystem::path& file, std::string& error) {
    if (!camera_) {
        error = "the picker has no camera";
        return false;
    }
    // The loader's reason is worded to follow "it" in the message below.
    std::string why;
    auto image = loadPictureFile(file, &why);
    if (!image) {
        error = "no picture to take in " + file.string() + ": it " + why;
        return false;
    }
    picked(std::move(image), "camera");
    return true;
}

}  // namespace zv
