/*
 * Lays the library's photos out in fixed rows of four, draws those in sight and reports taps by
 * path. Cell positions are computed from the index alone, and cellRect(), cellsInSight() and
 * indexAt() all rest on the same step of thumbnail plus gap, so a change to one must be matched in
 * the others. Scrolling, a new inset and a reload each end in askForThumbnails(), which tells the
 * library which cells matter now. The library stays the only holder of the photo list, so indexes
 * are good only until it changes.
 */
#include "platform/picker/PhotoGridView.h"

#include <algorithm>
#include <cmath>

namespace zv {
namespace {

// A picture frame struck through: a photograph too large to be shown or chosen.
void drawTooLarge(cairo_t* cr, const Rect& cell) {
    // In a 75-point cell these margins leave a frame 39 wide and 31 high.
    Rect frame{cell.x + 18, cell.y + 22, cell.width - 36, cell.height - 44};
    cairo_set_source_rgb(cr, 0.45, 0.45, 0.48);
    cairo_set_line_width(cr, 2.5);
    cairo_rectangle(cr, frame.x, frame.y, frame.width, frame.height);
    cairo_stroke(cr);
    cairo_move_to(cr, frame.x + 5, frame.maxY() - 5);  // a hill in the frame
    cairo_line_to(cr, frame.x + 15, frame.y + 14);
    cairo_line_to(cr, frame.maxX() - 5, frame.maxY() - 5);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.75, 0.15, 0.12);
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, cell.x + 14, cell.maxY() - 14);
    cairo_line_to(cr, cell.maxX() - 14, cell.y + 14);
    cairo_stroke(cr);
}

}  // namespace

PhotoGridView::PhotoGridView(Rect frame, std::shared_ptr<PhotoLibrary> library)
    : ScrollView(frame), library_(std::move(library)) {
    setName("photoGrid");
    setBackgroundColor(Color::white());
    setAlwaysBounceVertical(true);
    reload();
}

Rect PhotoGridView::cellRect(size_t index) {
    double step = kThumbnail + kGap;
    // With a step of 79, index 5 is column 1 of row 1 and lies at (83, 83). Four columns and five
    // gaps fill exactly 320 points.
    return {kGap + static_cast<double>(index % kColumns) * step, kGap + static_cast<double>(index / kColumns) * step,
            kThumbnail, kThumbnail};
}

void PhotoGridView::setTopInset(double points) {
    EdgeInsets inset = contentInset();
    inset.top = points;
    setContentInset(inset);
    // The negative offset scrolls the first row into the clear: an inset of 44 puts content y 0 at
    // 44 points below the grid's top.
    setContentOffset({0, -points});
    askForThumbnails();
}

std::pair<size_t, size_t> PhotoGridView::cellsInSight() const {
    Rect b = bounds();
    double step = kThumbnail + kGap;
    // Bounds move with the scroll offset. From y 160 to 550 the rows are floor(156 / 79) = 1 up to
    // ceil(546 / 79) = 7, giving cells 4 to 27. The clamp to 0 comes before the cast because a
    // pull past the top makes the value negative, which an unsigned type cannot hold.
    auto firstRow = static_cast<size_t>(std::max(0.0, std::floor((b.y - kGap) / step)));
    auto endRow = static_cast<size_t>(std::max(0.0, std::ceil((b.maxY() - kGap) / step)));
    size_t count = library_->photos().size();
    // Capping both ends at the count gives an empty range for an empty library or a scroll past
    // the last row.
    return {std::min(count, firstRow * kColumns), std::min(count, endRow * kColumns)};
}

// The look-ahead is counted in cells, in whole rows with one to spare: a height of 400 gives
// ceil(400 / 79) + 1 = 7 rows, or 28 cells.
void PhotoGridView::askForThumbnails() {
    auto [first, last] = cellsInSight();
    // A screen ahead of the way the visitor is likely to go, half a screen behind.
    size_t screen = static_cast<size_t>(std::ceil(bounds().height / (kThumbnail + kGap)) + 1) * kColumns;
    library_->want(first, last, screen);
}

void PhotoGridView::reload() {
    size_t count = library_->photos().size();
    // Rounds up so that a part-filled last row counts: 9 photos make 3 rows and a content height
    // of 4 + 3 * 79 = 241.
    size_t rows = (count + kColumns - 1) / kColumns;
    Size size{bounds().width, kGap + static_cast<double>(rows) * (kThumbnail + kGap)};
    // Thumbnails arrive all the time while the grid moves: only pictures dropping out, which can leave
    // the offset past the end, may stop a fling.
    if (size != contentSize()) {
        setContentSize(size);
        if (contentOffset().y > maximumContentOffset().y) setContentOffset(contentOffset());
    }
    // Asked even when the size is unchanged, since a dropped picture shifts the later ones into
    // other cells.
    askForThumbnails();
    setNeedsDisplay();
}

std::optional<size_t> PhotoGridView::indexAt(Point content) const {
    double step = kThumbnail + kGap;
    // Negative points are turned away before the casts, which would otherwise round a small
    // negative value to column or row 0.
    if (content.x < 0 || content.y < 0) return std::nullopt;
    auto column = static_cast<size_t>(content.x / step), row = static_cast<size_t>(content.y / step);
    // Right of the last column the index would run on into the next row: column 4 of row 0 would
    // be cell 4.
    if (column >= kColumns) return std::nullopt;
    size_t index = row * kColumns + column;
    // The cell test rejects the gaps. At x 80 the division gives column 1, but that cell only
    // starts at 83.
    if (index >= library_->photos().size() || !cellRect(index).contains(content)) return std::nullopt;
    return index;
}

void PhotoGridView::didTap(const Touch& touch) {
    auto index = indexAt(convertFromWindow(touch.location));
    if (index && chosen_) chosen_(library_->photos()[*index].path);
}

void PhotoGridView::drawContent(cairo_t* cr, DrawContext&) {
    const auto& photos = library_->photos();
    auto [first, last] = cellsInSight();
    for (size_t i = first; i < last; ++i) {
        Rect cell = cellRect(i);
        const CairoSurface& thumbnail = photos[i].thumbnail;
        if (!thumbnail) {
            cairo_set_source_rgb(cr, 0.85, 0.85, 0.87);
            cairo_rectangle(cr, cell.x, cell.y, cell.width, cell.height);
            cairo_fill(cr);
            if (photos[i].tooLarge) drawTooLarge(cr, cell);
            continue;
        }
        double pixels = cairo_image_surface_get_width(thumbnail.get());
        cairo_save(cr);
        cairo_translate(cr, cell.x, cell.y);
        // Brings thumbnail pixels to cell points, so 150 pixels are drawn at 0.5. The width serves
        // for both axes because thumbnails are square.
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
    size_t tooLarge = std::count_if(photos.begin(), photos.end(), [](const auto& p) { return p.tooLarge; });
    std::string out = "photos=" + std::to_string(photos.size()) + " thumbnails=" + std::to_string(ready);
    if (tooLarge) out += " tooLarge=" + std::to_string(tooLarge);
    if (!photos.empty()) {
        out += " first=" + photos.front().path.filename().string();
    }
    out += " offset=" + std::to_string(static_cast<int>(contentOffset().y));
    return out;
}

}  // namespace zv
