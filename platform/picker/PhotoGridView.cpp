#include "platform/picker/PhotoGridView.h"

#include <algorithm>
#include <cmath>

namespace zv {

PhotoGridView::PhotoGridView(Rect frame, std::shared_ptr<PhotoLibrary> library)
    : ScrollView(frame), library_(std::move(library)) {
    setName("photoGrid");
    setBackgroundColor(Color::white());
    setAlwaysBounceVertical(true);
    reload();
}

Rect PhotoGridView::cellRect(size_t index) {
    double step = kThumbnail + kGap;
    return {kGap + static_cast<double>(index % kColumns) * step, kGap + static_cast<double>(index / kColumns) * step,
            kThumbnail, kThumbnail};
}

void PhotoGridView::reload() {
    size_t count = library_->photos().size();
    size_t rows = (count + kColumns - 1) / kColumns;
    setContentSize({bounds().width, kGap + static_cast<double>(rows) * (kThumbnail + kGap)});
    setContentOffset(contentOffset());  // back within range when pictures dropped out
    setNeedsDisplay();
}

std::optional<size_t> PhotoGridView::indexAt(Point content) const {
    double step = kThumbnail + kGap;
    if (content.x < 0 || content.y < 0) return std::nullopt;
    auto column = static_cast<size_t>(content.x / step), row = static_cast<size_t>(content.y / step);
    if (column >= kColumns) return std::nullopt;
    size_t index = row * kColumns + column;
    if (index >= library_->photos().size() || !cellRect(index).contains(content)) return std::nullopt;
    return index;
}

void PhotoGridView::didTap(const Touch& touch) {
    auto index = indexAt(convertFromWindow(touch.location));
    if (index && chosen_) chosen_(library_->photos()[*index].path);
}

void PhotoGridView::drawContent(cairo_t* cr, DrawContext&) {
    const auto& photos = library_->photos();
    Rect b = bounds();  // the part of the grid in sight
    double step = kThumbnail + kGap;
    size_t firstRow = static_cast<size_t>(std::max(0.0, std::floor((b.y - kGap) / step)));
    for (size_t i = firstRow * kColumns; i < photos.size(); ++i) {
        Rect cell = cellRect(i);
        if (cell.y >= b.maxY()) break;
        const CairoSurface& thumbnail = photos[i].thumbnail;
        if (!thumbnail) {
            cairo_set_source_rgb(cr, 0.85, 0.85, 0.87);
            cairo_rectangle(cr, cell.x, cell.y, cell.width, cell.height);
            cairo_fill(cr);
            continue;
        }
        double pixels = cairo_image_surface_get_width(thumbnail.get());
        cairo_save(cr);
        cairo_translate(cr, cell.x, cell.y);
        cairo_scale(cr, cell.width / pixels, cell.height / pixels);
        cairo_set_source_surface(cr, thumbnail.get(), 0, 0);
        cairo_rectangle(cr, 0, 0, pixels, pixels);
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

std::string PhotoGridView::describeContent() const {
    const auto& photos = library_->photos();
    size_t ready = std::count_if(photos.begin(), photos.end(), [](const auto& p) { return bool(p.thumbnail); });
    std::string out = "photos=" + std::to_string(photos.size()) + " thumbnails=" + std::to_string(ready);
    if (!photos.empty()) {
        out += " first=" + photos.front().path.filename().string();
    }
    out += " offset=" + std::to_string(static_cast<int>(contentOffset().y));
    return out;
}

}  // namespace zv
