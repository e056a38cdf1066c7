/*
 * Shows the photos folder as a grid and turns a chosen file into a full picture for the picker.
 * The pane and the grid share one PhotoLibrary: the library reports changes to the pane, which
 * refreshes the grid and the empty-folder label. A tap and a scripted pick both pass through
 * choose(), which decodes the file and calls picked(). Change reports and thumbnail loading are
 * set up by setShown(true), not by the constructor.
 */
#include "platform/picker/LibraryPane.h"

#include <system_error>

#include "platform/core/EventLog.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewHost.h"

namespace zv {

// The library is made in the initialiser list because the grid reads its photo list while being
// constructed.
LibraryPane::LibraryPane(Rect frame, const std::filesystem::path& folder, RunLoop& loop, int thumbnailPixels,
                         Actions actions)
    : PickerPane(frame, std::move(actions)), library_(std::make_shared<PhotoLibrary>(folder, loop, thumbnailPixels)) {
    setName("libraryPane");
    setBackgroundColor(Color::white());
    double barTop = frame.height - kPickerBarHeight;
    grid_ = std::make_shared<PhotoGridView>(Rect{0, 0, frame.width, barTop}, library_);
    grid_->setChosen([this](const std::filesystem::path& path) { choose(path); });
    addSubview(grid_);

    auto empty = std::make_shared<Label>(Rect{0, barTop / 2 - 15, frame.width, 30});
    empty->setName("noPhotos");
    empty->setText("No Photos");
    empty->setFont(Font::boldSystem(20));
    empty->setTextColor(Color::rgba(0.5, 0.5, 0.53));
    empty->setTextAlignment(TextAlignment::Center);
    // The label is added above the grid, so it must let touches through to it.
    empty->setUserInteractionEnabled(false);
    empty->setHidden(!library_->photos().empty());
    empty_ = empty;
    addSubview(empty_);

    auto bar = std::make_shared<PickerBar>(Rect{0, barTop, frame.width, kPickerBarHeight});
    addSubview(bar);
    // Leaving 80 points free on both sides keeps the title centred and clear of the cancel button,
    // which ends at x 72.
    auto title = std::make_shared<Label>(Rect{80, 11, frame.width - 160, 31});
    title->setName("pickerTitle");
    title->setText("Photos");
    title->setFont(Font::boldSystem(17));
    title->setTextColor(Color::white());
    title->setTextAlignment(TextAlignment::Center);
    bar->addSubview(title);
    auto cancel = std::make_shared<BarButton>(Rect{8, 11, 64, 31}, "Cancel");
    cancel->setName("pickerCancel");
    cancel->addTarget([this](Control&) { this->cancel(); }, kTouchUpInside);
    bar->addSubview(cancel);
}

void LibraryPane::setShown(bool shown) {
    // Hiding stops nothing here: the handlers stay installed, and work already under way may still
    // report.
    if (!shown) return;
    // Thumbnails start once the pane is on screen; the pane may be gone before they arrive.
    std::weak_ptr<View> weak = weak_from_this();
    // The handlers belong to the library, which can outlast the pane, so they lock a weak pointer
    // on each call rather than capture the pane itself.
    library_->setChanged([weak] {
        if (auto self = weak.lock()) static_cast<LibraryPane&>(*self).libraryChanged();
    });
    library_->setNotes([weak](const std::string& note) {
        if (auto self = weak.lock(); self && self->host()) self->host()->log().log(note);
    });
    library_->loadThumbnails();
}

void LibraryPane::libraryChanged() {
    grid_->reload();
    // Pictures can drop out after the scan, so a grid that began with photos may end up showing
    // the label.
    empty_->setHidden(!library_->photos().empty());
}

bool LibraryPane::choose(const std::filesystem::path& path) {
    std::string error;
    // Loads from the file again, since the grid holds only thumbnails. On failure the reason goes
    // to the log, and the picker stays open for another choice.
    auto image = PhotoLibrary::load(path, &error);
    if (!image) {
        if (ViewHost* h = host()) h->log().log("picker: " + path.filename().string() + " " + error);
        return false;
    }
    picked(std::move(image), path.filename().string());
    return true;
}

bool LibraryPane::pickFile(const std::filesystem::path& file, std::string& error) {
    for (const auto& photo : library_->photos()) {
        std::error_code ec;
        // Plain path equality is tried first; equivalent() then catches another spelling of the
        // same file, such as one through a symbolic link. The error_code form returns false for a
        // missing file instead of throwing.
        if (photo.path == file || std::filesystem::equivalent(photo.path, file, ec)) {
            if (choose(photo.path)) return true;
            // choose() has logged the detailed reason; the caller gets a shorter one based on the
            // size flag.
            error = file.filename().string() + (photo.tooLarge ? " is too large to choose" : " does not decode");
            return false;
        }
    }
    error = file.string() + " is not in the photo library";
    return false;
}

}  // namespace zv
