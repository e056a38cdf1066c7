/*
 * Runs a picker screen around a single pane, camera or photo library, which showPane() builds when
 * the view loads and again when the source changes after that. The pane reports through two
 * callbacks: a picture goes to deliver(), a cancel straight to the delegate, and each is logged
 * before the delegate hears of it. onScreen_ follows the appear and disappear calls and decides
 * whether a fresh pane starts at once or waits for viewWillAppear().
 */
#include "platform/picker/ImagePicker.h"

#include <cmath>

#include "platform/graphics/Image.h"
#include "platform/picker/CameraPane.h"
#include "platform/picker/LibraryPane.h"
#include "platform/ui/Window.h"

namespace zv {
namespace {

// The picker's root view, through which a host finds the picker on screen.
class PickerView final : public View {
public:
    // The picker holds this view through setView(), so a strong pointer back would keep both alive
    // for good.
    PickerView(Rect frame, std::weak_ptr<ImagePicker> picker) : View(frame), picker_(std::move(picker)) {
        setBackgroundColor(Color::black());
    }
    std::shared_ptr<ImagePicker> picker() const { return picker_.lock(); }

private:
    std::weak_ptr<ImagePicker> picker_;
};

const char* sourceName(ImageSource source) { return source == ImageSource::Camera ? "camera" : "photoLibrary"; }

}  // namespace

ImagePicker::~ImagePicker() {
    // Stops a pane that is still running when the picker goes away without viewWillDisappear()
    // having been called.
    if (pane_) pane_->setShown(false);
}

void ImagePicker::setSourceType(ImageSource source) {
    if (source == source_) return;
    source_ = source;
    // Before the view loads it is enough to remember the source, since loadView() builds the
    // matching pane.
    if (!isViewLoaded()) return;
    if (onScreen_) app().log().write("picker", std::string("source ") + sourceName(source_));
    showPane();
}

void ImagePicker::setOverlayTop(double points) {
    // Kept even when the camera is showing, so that a library pane built later starts with the
    // same inset. The cast gives null for a camera pane or no pane.
    overlayTop_ = points;
    if (auto* library = dynamic_cast<LibraryPane*>(pane_.get())) library->setTopInset(points);
}

std::string ImagePicker::presentationLogDetail() const { return sourceName(source_); }

void ImagePicker::loadView() {
    // shared_from_this() needs the picker to be owned by a shared_ptr already, here and in
    // showPane().
    auto self = std::static_pointer_cast<ImagePicker>(shared_from_this());
    setView(std::make_shared<PickerView>(app().window().bounds(), self));
    showPane();
}

void ImagePicker::showPane() {
    // The old pane is told to stop before it is replaced; otherwise a camera pane giving way to
    // the library would leave the camera running.
    if (pane_) {
        pane_->setShown(false);
        pane_->removeFromSuperview();
    }
    // The picker owns the pane and the pane keeps these callbacks, so they hold the picker weakly
    // to avoid a cycle. A callback that outlives the picker does nothing.
    std::weak_ptr<ImagePicker> weak = std::static_pointer_cast<ImagePicker>(shared_from_this());
    PickerPane::Actions actions{[weak](std::shared_ptr<Image> image, const std::string& source) {
                                    if (auto self = weak.lock()) self->deliver(std::move(image), source);
                                },
                                [weak] {
                                    auto self = weak.lock();
                                    if (!self) return;
                                    self->app().log().write("picker", "cancel");
                                    if (auto d = self->delegate_.lock()) d->imagePickerDidCancel(*self);
                                }};
    Rect bounds = app().window().bounds();
    if (source_ == ImageSource::Camera) {
        pane_ = std::make_shared<CameraPane>(bounds, app().camera(), std::move(actions));
    } else {
        // The library works in pixels while the grid works in points: 75 points at a scale of 2
        // asks for 150 pixels.
        int thumbnail = static_cast<int>(std::lround(PhotoGridView::kThumbnail * app().scale()));
        auto library =
            std::make_shared<LibraryPane>(bounds, app().photosFolder(), app().runLoop(), thumbnail, std::move(actions));
        if (overlayTop_ > 0) library->setTopInset(overlayTop_);
        pane_ = library;
    }
    // Below whatever the presenting screen laid over the picker.
    view()->insertSubview(pane_, 0);
    // During loading before the first appearance this is skipped, so the camera or the thumbnail
    // work does not start early.
    if (onScreen_) pane_->setShown(true);
}

void ImagePicker::viewWillAppear(bool) {
    onScreen_ = true;
    if (pane_) pane_->setShown(true);
}

void ImagePicker::viewWillDisappear(bool) {
    onScreen_ = false;
    if (pane_) pane_->setShown(false);
}

void ImagePicker::deliver(std::shared_ptr<Image> image, const std::string& source) {
    auto keep = shared_from_this();  // the delegate may let go of the picker
    // The size is read here because the image is moved away in the delegate call below; image must
    // not be null.
    app().log().write("picker", "picture " + source + " " + std::to_string(image->pixelWidth()) + "x" +
                                    std::to_string(image->pixelHeight()));
    if (auto d = delegate_.lock()) d->imagePickerDidFinishPickingImage(*this, std::move(image), PickingEditingInfo{});
}

bool ImagePicker::pickFile(const std::filesystem::path& file, std::string& error) {
    if (!pane_) {
        error = "the image picker is not on screen";
        return false;
    }
    std::filesystem::path found = file.is_absolute() ? file : app().photosFolder() / file;
    return pane_->pickFile(found, error);
}

void ImagePicker::cancel() {
    if (pane_) pane_->cancel();
}

// Searches from the topmost slot down, and the first slot with content decides: if its root view
// is not a PickerView the answer is nullptr, even with a picker further below. The returned
// pointer is borrowed, as the shared_ptr from picker() ends with the statement, so the caller must
// not keep it beyond the picker's life.
ImagePicker* ImagePicker::onScreen(Window& window) {
    const auto& slots = window.presentationLayer().subviews();
    for (auto slot = slots.rbegin(); slot != slots.rend(); ++slot) {
        const auto& content = (*slot)->subviews();
        if (content.empty()) continue;  // a screen sliding away: what it showed is gone already
        auto* view = dynamic_cast<PickerView*>(content.front().get());
        return view ? view->picker().get() : nullptr;
    }
    return nullptr;
}

}  // namespace zv
