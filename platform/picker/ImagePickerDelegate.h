#pragma once
// What an image picker tells the object that looks after it: one picture, or a cancel. Both
// arrive on the main loop while the picker is still presented; the delegate dismisses it.
#include <memory>
#include <optional>

#include "platform/core/Geometry.h"

namespace zv {

class Image;
class ImagePicker;

// What editing did to a picture. The picker offers no editing, so a picture always arrives as
// taken or chosen and this says so.
struct PickingEditingInfo {
    std::optional<Rect> cropRect;  // nothing: unedited
};

class ImagePickerDelegate {
public:
    virtual ~ImagePickerDelegate() = default;
    // `image` is the whole picture at its own size.
    virtual void imagePickerDidFinishPickingImage(ImagePicker& picker, std::shared_ptr<Image> image,
                                                  const PickingEditingInfo& editingInfo) = 0;
    virtual void imagePickerDidCancel(ImagePicker& picker) = 0;
};

}  // namespace zv
