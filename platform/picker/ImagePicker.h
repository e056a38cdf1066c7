#pragma once
// The platform's image picker: a screen presented modally that offers the camera (a live preview,
// a shutter and a cancel control along the bottom) or the photo library (a scrolling grid of the
// photos folder's pictures, newest first, with a cancel control), and delivers one picture,
// unedited, or a cancel to its delegate. It never dismisses itself. The picture delivered is upright
// and at most 3264 x 2448 (PictureFile.h), however large the photograph.
//
// The presenting screen may lay views of its own over the picker's view; they stay above the
// picker's own interface when the source changes while the picker is on screen. The camera runs
// while the picker shows it on screen. The event log writes "picker picture SOURCE WxH" (SOURCE
// "camera" or the library file's name) and "picker cancel" as the visitor acts, and
// "picker source NAME" when the source changes on screen.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/app/Application.h"
#include "platform/nav/ViewController.h"
#include "platform/picker/ImagePickerDelegate.h"

namespace zv {

class PickerPane;
class Window;

class ImagePicker final : public ViewController {
public:
    explicit ImagePicker(Application& app) : ViewController(app) {}
    ~ImagePicker() override;

    static bool isSourceTypeAvailable(Application& app, ImageSource source) {
        return app.isSourceTypeAvailable(source);
    }

    ImageSource sourceType() const { return source_; }
    // While the view is loaded, it shows the new source at once.
    void setSourceType(ImageSource source);
    // Held weakly; a delegate that is gone hears nothing.
    void setDelegate(std::weak_ptr<ImagePickerDelegate> delegate) { delegate_ = std::move(delegate); }
    // Editing is not offered: pictures arrive as taken or chosen.
    bool allowsEditing() const { return false; }
    // How far the presenting screen's own views cover the picker's view from the top: the photo
    // library's grid starts below them and can always scroll its first row back out from under them.
    double overlayTop() const { return overlayTop_; }
    void setOverlayTop(double points);

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    std::string presentationLogDetail() const override;

    // The visitor's own acts, as a script performs them on whichever picker is on screen.
    // A relative `file` is found in the photos folder. The library picks that file's picture when
    // it lists it; the camera takes a picture of it (the file held before the lens). False, with
    // `error`, when the picker cannot do it.
    bool pickFile(const std::filesystem::path& file, std::string& error);
    // As a tap on the cancel control.
    void cancel();

    // The picker on top of the window's presentations, or nullptr when the top one is no picker.
    static ImagePicker* onScreen(Window& window);

    // The picker's own interface (the preview or the grid, and its bar): the view's first subview.
    PickerPane* pane() const { return pane_.get(); }

private:
    void showPane();
    void deliver(std::shared_ptr<Image> image, const std::string& source);
    void updateCamera();

    ImageSource source_ = ImageSource::PhotoLibrary;
    std::weak_ptr<ImagePickerDelegate> delegate_;
    std::shared_ptr<PickerPane> pane_;
    bool onScreen_ = false;
    bool cameraStarted_ = false;
    double overlayTop_ = 0;
};

}  // namespace zv
