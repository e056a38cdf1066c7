#pragma once
// The photo library source: the grid of the photos folder's pictures above a bar with the cancel
// control and the title. An empty folder shows "No Photos".
#include <memory>

#include "platform/media/PhotoLibrary.h"
#include "platform/picker/PhotoGridView.h"
#include "platform/picker/PickerControls.h"
#include "platform/picker/PickerPane.h"

namespace zv {

class LibraryPane final : public PickerPane {
public:
    // Scans `folder` now; thumbnails of `thumbnailPixels` arrive from a worker through `loop`.
    LibraryPane(Rect frame, const std::filesystem::path& folder, RunLoop& loop, int thumbnailPixels, Actions actions);

    // The file's picture when the grid lists it.
    bool pickFile(const std::filesystem::path& file, std::string& error) override;
    void setShown(bool shown) override;

    const PhotoLibrary& library() const { return *library_; }
    // Room at the grid's top for what the presenting screen laid over the picker.
    void setTopInset(double points) { grid_->setTopInset(points); }
    std::string kind() const override { return "LibraryPane"; }

private:
    // Decodes the picture as the picker delivers it and hands it on; false when it does not decode.
    bool choose(const std::filesystem::path& path);
    void libraryChanged();

    std::shared_ptr<PhotoLibrary> library_;
    std::shared_ptr<PhotoGridView> grid_;
    std::shared_ptr<View> empty_;
};

}  // namespace zv
