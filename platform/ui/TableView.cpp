/*
 * Keeps cells just for the rows that reach into the bounds and moves them between the visible map
 * and the spares as the offset changes. A reload marks the geometry stale; the next layout asks
 * the data source and delegate for counts and heights, rebuilds it and sets the content size, then
 * fills the strip in sight with cells. Scrolling, drawing and hit testing all lead to that layout.
 * A tap goes the other way, from cell to flat row to index path, and the selection is kept by path
 * so that it outlives the cell.
 */
#include "platform/ui/TableView.h"

#include <algorithm>

namespace zv {

double TableViewDelegate::tableViewHeightForRowAtIndexPath(TableView& table, IndexPath) { return table.rowHeight(); }

TableView::TableView(Rect frame, TableViewStyle style) : ScrollView(frame), style_(style) {
    // A list moves under the finger even when all of it fits.
    setAlwaysBounceVertical(true);
    setBackgroundColor(style == TableViewStyle::Grouped ? Color::rgba(0.77, 0.80, 0.85) : Color::white());
}

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> source) {
    dataSource_ = std::move(source);
    reloadData();
}

// The same object serves twice: here for row heights and selection, in the base class for scroll
// callbacks. Heights may differ with the new delegate, so the geometry must be rebuilt.
void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
    tableDelegate_ = delegate;
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate.lock()));
    needsReload_ = true;
    setNeedsDisplay();
}

// Drops the cells at once but leaves the questions to the next layout, so several reloads in a row
// cost one round of them. The selected path is kept.
void TableView::reloadData() {
    needsReload_ = true;
    for (auto it = visible_.begin(); it != visible_.end();) recycle((it++)->first);
    setNeedsDisplay();
}

void TableView::layoutContentIfNeeded() {
    if (!needsReload_) return;
    // Cleared before anyone is called, so a callback that leads back here returns at once instead
    // of starting over.
    needsReload_ = false;
    std::vector<std::vector<double>> heights;
    auto source = dataSource_.lock();
    auto delegate = tableDelegate_.lock();
    if (source) {
        // Negative counts are taken as zero; converted to size_t they would become huge.
        int sections = std::max(0, source->numberOfSectionsInTableView(*this));
        heights.resize(static_cast<size_t>(sections));
        for (int s = 0; s < sections; ++s) {
            int rows = std::max(0, source->tableViewNumberOfRowsInSection(*this, s));
            auto& section = heights[static_cast<size_t>(s)];
            section.reserve(static_cast<size_t>(rows));
            for (int r = 0; r < rows; ++r)
                section.push_back(delegate ? delegate->tableViewHeightForRowAtIndexPath(*this, {s, r}) : rowHeight_);
        }
    }
    geometry_.reset(heights, style_ == TableViewStyle::Grouped ? kGroupedGap : 0);
    laidOutWidth_ = bounds().width;
    setContentSize({bounds().width, geometry_.contentHeight()});
    // Content that got shorter does not leave the offset past its end.
    Point offset = contentOffset();
    // Left alone under a finger or in a bounce, where the offset may lie past the end and setting
    // it would stop the motion. Otherwise, without insets, content cut to 500 points in a view 400
    // high brings offset 900 back to 100.
    if (!tracking() && !decelerating()) {
        Point max = maximumContentOffset();
        if (offset.y > max.y) setContentOffset({offset.x, max.y});
    }
}

void TableView::layoutIfNeeded() {
    layoutContentIfNeeded();
    layoutVisibleRows();
}

void TableView::didScroll() { layoutVisibleRows(); }

void TableView::recycle(int flat) {
    auto found = visible_.find(flat);
    if (found == visible_.end()) return;
    // Takes over the map's reference before the entry is erased, which keeps the cell alive while
    // it leaves its superview.
    auto cell = std::move(found->second);
    visible_.erase(found);
    cell->removeFromSuperview();
    cell->setTapHandler({}, nullptr);
    // A cell without an identifier could not be asked for again, so it is let go here.
    if (!cell->reuseIdentifier().empty()) spares_[cell->reuseIdentifier()].push_back(std::move(cell));
}

void TableView::layoutVisibleRows() {
    if (needsReload_) layoutContentIfNeeded();
    // Read after the content layout, which may have pulled the offset back.
    Rect b = bounds();
    auto [first, last] = geometry_.rowsBetween(b.y, b.maxY());
    // Spares first, so the rows coming into sight can reuse the cells of those leaving it.
    for (auto it = visible_.begin(); it != visible_.end();) {
        // recycle() erases this entry, so the iterator moves on first; erasing from a map leaves
        // its other iterators valid.
        int flat = (it++)->first;
        if (flat < first || flat >= last) recycle(flat);
    }
    auto source = dataSource_.lock();
    if (!source) return;
    bool grouped = style_ == TableViewStyle::Grouped;
    double inset = grouped ? kGroupedInset : 0;
    // The table holds the cell and the cell holds the handler, so a strong reference here would
    // close an ownership cycle.
    std::weak_ptr<View> self = weak_from_this();
    for (int flat = first; flat < last; ++flat) {
        if (visible_.count(flat)) continue;
        IndexPath path = geometry_.indexPath(flat);
        auto cell = source->tableViewCellForRowAtIndexPath(*this, path);
        // A row left without a cell is not recorded, so the source is asked for it again at the
        // next layout.
        if (!cell) continue;
        cell->setFrame({inset, geometry_.top(flat), b.width - 2 * inset, geometry_.height(flat)});
        cell->layoutToBounds({});
        int rows = geometry_.rowsInSection(path.section);
        // The single row is tested first, because it would also pass as the first one.
        GroupPosition position = rows == 1              ? GroupPosition::Single
                                 : path.row == 0        ? GroupPosition::First
                                 : path.row == rows - 1 ? GroupPosition::Last
                                                        : GroupPosition::Middle;
        cell->setGrouped({}, grouped, position);
        // Set for both outcomes, as a reused cell may still show the state of its former row. With
        // no selection the comparison is false.
        cell->setSelected(selected_ == path);
        cell->setTapHandler({}, [self](TableViewCell& tapped) {
            if (auto table = std::static_pointer_cast<TableView>(self.lock())) table->cellTapped(tapped);
        });
        addSubview(cell);
        visible_.emplace(flat, std::move(cell));
    }
}

// The row is found by the cell's identity, since the handler does not carry a row number. A tap on
// the row already selected is reported again.
void TableView::cellTapped(TableViewCell& cell) {
    auto found =
        std::find_if(visible_.begin(), visible_.end(), [&](const auto& entry) { return entry.second.get() == &cell; });
    if (found == visible_.end()) return;
    IndexPath path = geometry_.indexPath(found->first);
    if (selected_ && *selected_ != path) {
        // A row out of sight has no cell to update; it gets its look from selected_ when it comes
        // back.
        if (auto old = cellForRowAtIndexPath(*selected_)) old->setSelected(false);
    }
    selected_ = path;
    cell.setSelected(true);
    // Told last, when the selection is in place, so the delegate may deselect the row from within
    // this call.
    if (auto delegate = tableDelegate_.lock()) delegate->tableViewDidSelectRowAtIndexPath(*this, path);
}

void TableView::deselectRowAtIndexPath(IndexPath path) {
    if (selected_ != path) return;
    selected_.reset();
    if (auto cell = cellForRowAtIndexPath(path)) cell->setSelected(false);
}

// The cell leaves the spares as it is handed out, so it cannot serve two rows. On nullptr the data
// source has to make a new one.
std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    auto found = spares_.find(identifier);
    if (found == spares_.end() || found->second.empty()) return nullptr;
    auto cell = std::move(found->second.back());
    found->second.pop_back();
    cell->prepareForReuse();
    return cell;
}

// Answers from the geometry, so it works for rows out of sight too; an unknown path gives an empty
// rect. A grouped table 320 wide gives x 10 and width 300.
Rect TableView::rectForRowAtIndexPath(IndexPath path) {
    layoutContentIfNeeded();
    int flat = geometry_.flatIndex(path);
    if (flat < 0) return {};
    double inset = style_ == TableViewStyle::Grouped ? kGroupedInset : 0;
    return {inset, geometry_.top(flat), bounds().width - 2 * inset, geometry_.height(flat)};
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(IndexPath path) const {
    int flat = geometry_.flatIndex(path);
    // An unknown path gives -1, which is no key in the map, so it ends in nullptr like a row out
    // of sight.
    auto found = visible_.find(flat);
    return found == visible_.end() ? nullptr : found->second;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const {
    std::vector<IndexPath> out;
    // The map is ordered by flat row, so the paths come out from top to bottom.
    for (const auto& [flat, cell] : visible_) out.push_back(geometry_.indexPath(flat));
    return out;
}

View* TableView::hitTest(Point p) {
    // After a reload there may be no cells until the next draw; placing them first lets the touch
    // find its row.
    layoutIfNeeded();
    return ScrollView::hitTest(p);
}

// Cells get their width when they are placed, so a changed width means dropping and placing them
// all again. A negative laidOutWidth_ means no layout has happened yet, and the check is skipped.
void TableView::drawContent(cairo_t* cr, DrawContext& context) {
    // Rows come into place before the children are drawn: the first draw, a reload, a new size.
    if (laidOutWidth_ >= 0 && bounds().width != laidOutWidth_) reloadData();
    layoutIfNeeded();
    ScrollView::drawContent(cr, context);
}

std::string TableView::describeContent() const {
    return ScrollView::describeContent() + " rows=" + std::to_string(geometry_.rowCount()) +
           " visible=" + std::to_string(visible_.size());
}

}  // namespace zv
