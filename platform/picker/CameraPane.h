#pragma once
// The camera source: the live preview above a bar with the cancel control on the left and the
// shutter in the middle. The shutter takes a still at the camera's full resolution.
#include <memory>

#include "platform/media/CameraDevice.h"
#include "platform/picker/CameraPreviewView.h"
#include "platform/picker/PickerControls.h"
#include "platform/picker/PickerPane.h"

namespace zv {

class CameraPane final : public PickerPane {
public:
    // `camera` outlives the pane; nullptr shows a dark preview with the shutter disabled.
    CameraPane(Rect frame, CameraDevice* camera, Actions actions);

    void setShown(bool shown) override { preview_->setRunning(shown); }
    // Takes a picture of the file: the picture in it, at its own size.
    bool pickFile(const std::filesystem::path& file, std::string& error) override;
    // As the shutter: the camera's own still; nothing when it gives none.
    void takePicture();

    std::string kind() const override { return "CameraPane"; }

private:
    CameraDevice* camera_;
    std::shared_ptr<CameraPreviewView> preview_;
    std::shared_ptr<ShutterButton> shutter_;
    std::shared_ptr<BarButton> cancel_;
};

}  // namespace zv
