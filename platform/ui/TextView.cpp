#include "platform/ui/TextView.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/ViewHost.h"
#include "platform/ui/ViewText.h"

namespace zv {
namespace {
constexpr double kTapSlop = 8;
}

TextView::TextView(Rect frame) : View(frame) { setBackgroundColor(Color::white()); }

void TextView::setText(std::string text) {
    text_ = std::move(text);
    layoutDirty_ = true;
    offset_ = 0;
    setNeedsDisplay();
}

void TextView::setFont(Font font) {
    font_ = std::move(font);
    layoutDirty_ = true;
    setNeedsDisplay();
}

void TextView::setTextColor(Color color) {
    color_ = std::move(color);
    layoutDirty_ = true;
    setNeedsDisplay();
}

void TextView::setDetectsLinks(bool on) {
    detectLinks_ = on;
    layoutDirty_ = true;
    setNeedsDisplay();
}

void TextView::relayout() {
    layout_.setFont(font_);
    layout_.setWidth(bounds().width - 2 * kInset);
    if (!layoutDirty_) return;
    layoutDirty_ = false;
    layout_.setText(text_);
    links_ = detectLinks_ ? detectLinks(text_) : std::vector<DetectedLink>{};
    PangoAttrList* attrs = pango_attr_list_new();
    for (const auto& link : links_) {
        // Links stand out from the body text: brighter, opaque, underlined.
        PangoAttribute* fg = pango_attr_foreground_new(0x9000, 0xC8FF, 0xFFFF);
        fg->start_index = static_cast<guint>(link.begin);
        fg->end_index = static_cast<guint>(link.end);
        pango_attr_list_insert(attrs, fg);
        PangoAttribute* alpha = pango_attr_foreground_alpha_new(0xFFFF);
        alpha->start_index = fg->start_index;
        alpha->end_index = fg->end_index;
        pango_attr_list_insert(attrs, alpha);
        PangoAttribute* under = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
        under->start_index = fg->start_index;
        under->end_index = fg->end_index;
        pango_attr_list_insert(attrs, under);
    }
    pango_layout_set_attributes(layout_.layout(), attrs);
    pango_attr_list_unref(attrs);
}

double TextView::contentHeight() {
    relayout();
    return layout_.height() + 2 * kInset + bottomInset_;
}

void TextView::setBottomInset(double points) {
    bottomInset_ = std::max(0.0, points);
    setContentOffset(offset_);
}

void TextView::setContentOffset(double offset) {
    double maxOffset = std::max(0.0, contentHeight() - bounds().height);
    offset = std::clamp(offset, 0.0, maxOffset);
    if (offset == offset_) return;
    offset_ = offset;
    setNeedsDisplay();
}

const DetectedLink* TextView::linkAt(Point local) {
    relayout();
    Rect b = bounds();
    int index = layout_.indexAt(local.x - b.x - kInset, local.y - b.y - kInset + offset_);
    if (index < 0) return nullptr;
    for (const auto& link : links_) {
        if (static_cast<size_t>(index) >= link.begin && static_cast<size_t>(index) < link.end) return &link;
    }
    return nullptr;
}

void TextView::touchBegan(const Touch& touch) {
    if (touchId_ >= 0) return;
    touchId_ = touch.id;
    downPoint_ = lastPoint_ = convertFromWindow(touch.location);
    dragging_ = false;
}

void TextView::touchMoved(const Touch& touch) {
    if (touch.id != touchId_) return;
    Point p = convertFromWindow(touch.location);
    if (!dragging_ && std::hypot(p.x - downPoint_.x, p.y - downPoint_.y) > kTapSlop) dragging_ = true;
    if (dragging_) {
        // The point moved with the content; read the move in the unscrolled frame.
        setContentOffset(offset_ - (p.y - lastPoint_.y));
    }
    lastPoint_ = p;
}

void TextView::touchEnded(const Touch& touch) {
    if (touch.id != touchId_) return;
    touchId_ = -1;
    if (dragging_) {
        dragging_ = false;
        setNeedsDisplay();
        return;
    }
    if (const DetectedLink* link = linkAt(convertFromWindow(touch.location))) {
        if (ViewHost* h = host()) h->openUrl(link->url);
    }
}

bool TextView::scrollWheel(double points) {
    setContentOffset(offset_ + points);
    return true;
}

void TextView::touchCancelled(const Touch&) {
    touchId_ = -1;
    dragging_ = false;
}

void TextView::drawContent(cairo_t* cr, DrawContext&) {
    relayout();
    Rect b = bounds();
    cairo_save(cr);
    cairo_rectangle(cr, b.x, b.y, b.width, b.height);
    cairo_clip(cr);
    setSourceColor(cr, color_);
    layout_.draw(cr, b.x + kInset, b.y + kInset - offset_);
    if (dragging_) {
        // A thin indicator while the finger scrolls.
        double content = contentHeight();
        if (content > b.height) {
            double h = std::max(24.0, b.height * b.height / content);
            double y = b.y + (b.height - h) * (offset_ / (content - b.height));
            cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
            double x = b.maxX() - 5, w = 3, r = 1.5;
            cairo_new_sub_path(cr);
            cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
            cairo_arc(cr, x + w - r, y + r, r, 1.5 * M_PI, 2 * M_PI);
            cairo_arc(cr, x + w - r, y + h - r, r, 0, 0.5 * M_PI);
            cairo_arc(cr, x + r, y + h - r, r, 0.5 * M_PI, M_PI);
            cairo_close_path(cr);
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
}

std::string TextView::describeContent() const {
    std::string out = "text=" + quotedForDump(text_);
    out += " offset=" + std::to_string(static_cast<int>(offset_));
    if (!links_.empty()) out += " links=" + std::to_string(links_.size());
    return out;
}

}  // namespace zv
