#pragma once
// The photo library as a phone shows it: square thumbnails four to a row, newest first, that
// scroll; a tap on one chooses it. A picture whose thumbnail has not arrived yet shows a grey
// square; one that does not decode leaves the grid.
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

    void drawContent(cairo_t* cr, DrawContext& context) override;
    std::string kind() const override { return "PhotoGrid"; }
    std::string describeContent() const override;

protected:
    void didTap(const Touch& touch) override;

private:
    std::optional<size_t> indexAt(Point content) const;

    std::shared_ptr<PhotoLibrary> library_;
    std::function<void(const std::filesystem::path&)> chosen_;
};

}  // namespace zv
