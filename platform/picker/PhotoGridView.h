#pragma once
// The photo library as a phone shows it: square thumbnails four to a row, newest first, that
// scroll; a tap on one chooses it. Only the thumbnails in sight and a screen ahead are asked of the
// library. A picture whose thumbnail has not arrived yet shows a grey square, one past the size
// bound a struck-through frame; one that does not decode leaves the grid.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "platform/media/PhotoLibrary.h"
#include "platform/ui/ScrollView.h"

namespace zv {

class PhotoGridView final : public ScrollView {
public:
    static constexpr double kThumbnail = 75;  // points
    static constexpr double kGap = 4;
    static constexpr int kColumns = 4;

    // `library` is shared with the pane that owns both.
    PhotoGridView(Rect frame, std::shared_ptr<PhotoLibrary> library);

    void setChosen(std::function<void(const std::filesystem::path&)> chosen) { chosen_ = std::move(chosen); }
    // After the library changed (thumbnails arrived, pictures dropped).
    void reload();
    // Where the thumbnail of photo `index` lies, in content points.
    static Rect cellRect(size_t index);
    // Room above the first row for what lies over the grid's top (a bar laid over the picker): the
    // grid starts scrolled to show its first row below it and can always scroll back to it.
    void setTopInset(double points);

    void drawContent(cairo_t* cr, DrawContext& context) override;
    std::string kind() const override { return "PhotoGrid"; }
    std::string describeContent() const override;

protected:
    void didTap(const Touch& touch) override;
    void didScroll() override { askForThumbnails(); }

private:
    std::optional<size_t> indexAt(Point content) const;
    // The cells in sight, [first, last).
    std::pair<size_t, size_t> cellsInSight() const;
    void askForThumbnails();

    std::shared_ptr<PhotoLibrary> library_;
    std::function<void(const std::filesystem::path&)> chosen_;
};

}  // namespace zv
