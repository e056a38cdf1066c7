/*
 * Keeps the child views of a table row in order and turns touches into a highlight and a tap.
 * Changes of highlight, style or background go through restack(), which rebuilds the children, so
 * the selection view is a child only while the cell is highlighted. touchBegan() claims one touch
 * by its id, and the later touch methods ignore other ids until that one ends or is cancelled. The
 * highlight then falls back to whether the cell is selected.
 */
#include "platform/ui/TableViewCell.h"

#include "platform/graphics/RoundedRect.h"

namespace zv {
namespace {

constexpr double kCornerRadius = 10;

Color selectionColor(TableViewCellSelectionStyle style) {
    return style == TableViewCellSelectionStyle::Gray ? Color::rgba(0.55, 0.55, 0.57) : Color::rgba(0.02, 0.45, 0.93);
}

}  // namespace

TableViewCell::TableViewCell(Rect frame, std::string reuseIdentifier)
    : View(frame), reuseIdentifier_(std::move(reuseIdentifier)) {
    contentView_ = std::make_shared<View>(Rect{0, 0, frame.width, frame.height});
    contentView_->setName("contentView");
    selectionView_ = std::make_shared<View>();
    restack();
}

void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle style) {
    selectionStyle_ = style;
    // Style None clears the highlight, and a later change back to Blue or Gray does not bring it
    // back, even on a selected cell. Restacking also recolours a highlight already on show.
    if (style == TableViewCellSelectionStyle::None) highlighted_ = false;
    restack();
}

void TableViewCell::setHighlighted(bool on) {
    // Under style None a request to highlight becomes a request to clear, so a cell can be
    // selected without looking so.
    on = on && selectionStyle_ != TableViewCellSelectionStyle::None;
    if (on == highlighted_) return;
    highlighted_ = on;
    restack();
}

void TableViewCell::setSelected(bool selected) {
    selected_ = selected;
    setHighlighted(selected);
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> view) {
    if (view == backgroundView_) return;
    // The old view must go before the member is overwritten: restack() removes only the views the
    // members point to.
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (backgroundView_) backgroundView_->setFrame(bounds());
    restack();
}

void TableViewCell::prepareForReuse() {
    selected_ = false;
    highlighted_ = false;
    // Forgetting the touch makes the rest of it count for nothing, so it can't tap the cell's next
    // row.
    touchId_ = -1;
    restack();
}

void TableViewCell::restack() {
    // Taking the children out and adding them again sets their order, as the last one added lies
    // on top. The members share ownership, so removed views stay alive.
    for (View* child : {backgroundView_.get(), selectionView_.get(), contentView_.get()}) {
        if (child) child->removeFromSuperview();
    }
    if (backgroundView_) addSubview(backgroundView_);
    if (highlighted_) {
        selectionView_->setBackgroundColor(selectionColor(selectionStyle_));
        selectionView_->setFrame(bounds());
        addSubview(selectionView_);
    }
    addSubview(contentView_);
    setNeedsDisplay();
}

void TableViewCell::layoutToBounds() {
    Rect b{0, 0, bounds().width, bounds().height};
    if (backgroundView_) backgroundView_->setFrame(b);
    selectionView_->setFrame(b);
    contentView_->setFrame(b);
}

void TableViewCell::layoutToBounds(Badge<TableView>) { layoutToBounds(); }

void TableViewCell::setGrouped(Badge<TableView>, bool grouped, GroupPosition position) {
    grouped_ = grouped;
    position_ = position;
    setNeedsDisplay();
}

View* TableViewCell::hitTest(Point p) {
    View* hit = View::hitTest(p);
    if (hit == contentView_.get() || hit == selectionView_.get()) return this;
    // Views of the background are decoration: the touch is the row's.
    for (View* v = hit; v && v != this; v = v->superview()) {
        if (v == backgroundView_.get()) return this;
    }
    return hit;
}

void TableViewCell::touchBegan(const Touch& touch) {
    if (touchId_ >= 0) return;
    touchId_ = touch.id;
    setHighlighted(true);
}

void TableViewCell::touchMoved(const Touch& touch) {
    if (touch.id != touchId_) return;
    // Sliding off an unselected cell drops the highlight, and sliding back brings it again.
    setHighlighted(selected_ || pointInside(convertFromWindow(touch.location)));
}

void TableViewCell::touchEnded(const Touch& touch) {
    if (touch.id != touchId_) return;
    touchId_ = -1;
    bool inside = pointInside(convertFromWindow(touch.location));
    setHighlighted(selected_);
    // The handler may reload the table and drop this cell.
    auto keep = shared_from_this();
    if (inside && onTap_) onTap_(*this);
}

void TableViewCell::touchCancelled(const Touch& touch) {
    if (touch.id != touchId_) return;
    touchId_ = -1;
    setHighlighted(selected_);
}

void TableViewCell::drawContent(cairo_t* cr, DrawContext&) {
    if (!grouped_ || backgroundView_) return;
    // The grouped look: white rows in a rounded box, hairlines between them.
    Rect b = bounds();
    bool top = position_ == GroupPosition::Single || position_ == GroupPosition::First;
    bool bottom = position_ == GroupPosition::Single || position_ == GroupPosition::Last;
    // First gives radii 10 and 0, Middle 0 and 0, Single 10 and 10.
    addRoundedRect(cr, b, top ? kCornerRadius : 0, bottom ? kCornerRadius : 0);
    cairo_set_source_rgb(cr, 1, 1, 1);
    // The path is kept so the stroke can follow the same outline.
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.67, 0.67, 0.69);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

std::string TableViewCell::describeContent() const {
    std::string out = "reuse=" + reuseIdentifier_;
    if (selected_) out += " selected";
    if (highlighted_) out += " highlighted";
    return out;
}

}  // namespace zv
