#pragma once
// The camera's live picture, filling the view (cut at the sides or the top, never stretched).
// While the camera runs it asks for a new frame at the camera's rate; with no camera or no frame
// yet it shows black.
#include "platform/media/CameraDevice.h"
#include "platform/ui/View.h"

namespace zv {

class CameraPreviewView final : public View {
public:
    static constexpr double kFrameInterval = 1.0 / 30;

    // `camera` outlives the view (the platform object owns it); nullptr for none.
    CameraPreviewView(Rect frame, CameraDevice* camera);

    void setRunning(bool running);
    bool running() const { return running_; }

    void drawContent(cairo_t* cr, DrawContext& context) override;
    std::string kind() const override { return "CameraPreview"; }
    std::string describeContent() const override;

private:
    CameraDevice* camera_;
    bool running_ = false;
};

}  // namespace zv
