#include "platform/ui/TextView.h"

#include <algorithm>

#include "platform/ui/ViewHost.h"
#include "platform/ui/ViewText.h"

namespace zv {
namespace {

// Links stand out from the body text: brighter, opaque, underlined.
PangoAttrListHandle linkAttributes(const std::vector<DetectedLink>& links) {
    PangoAttrListHandle list(pango_attr_list_new());
    for (const auto& link : links) {
        auto start = static_cast<guint>(link.begin), end = static_cast<guint>(link.end);
        for (PangoAttribute* a :
             {pango_attr_foreground_new(0x9000, 0xC8FF, 0xFFFF), pango_attr_foreground_alpha_new(0xFFFF),
              pango_attr_underline_new(PANGO_UNDERLINE_SINGLE)}) {
            a->start_index = start;
            a->end_index = end;
            pango_attr_list_insert(list.get(), a);  // the list owns it
        }
    }
    return list;
}

}  // namespace

TextView::TextView(Rect frame) : ScrollView(frame) { setBackgroundColor(Color::white()); }

void TextView::setText(std::string text) {
    text_ = std::move(text);
    layoutDirty_ = true;
    setContentOffset(minimumContentOffset());
    setNeedsDisplay();
}

void TextView::setFont(Font font) {
    if (font == font_) return;
    font_ = std::move(font);
    layoutDirty_ = true;
    setNeedsDisplay();
}

void TextView::setTextColor(Color color) {
    color_ = std::move(color);
    setNeedsDisplay();
}

void TextView::setDetectsLinks(bool on) {
    if (on == detectLinks_) return;
    detectLinks_ = on;
    layoutDirty_ = true;
    setNeedsDisplay();
}

const std::vector<DetectedLink>& TextView::links() {
    layoutContentIfNeeded();
    return links_;
}

void TextView::layoutContentIfNeeded() {
    double width = bounds().width;
    if (!layoutDirty_ && width == laidOutWidth_) return;
    layoutDirty_ = false;
    laidOutWidth_ = width;
    // Everything first, then one question: pango lays the text out once.
    layout_.setFont(font_);
    layout_.setWidth(width - 2 * kInset);
    layout_.setText(text_);
    links_ = detectLinks_ ? detectLinks(text_) : std::vector<DetectedLink>{};
    layout_.setAttributes(linkAttributes(links_));
    setContentSize({width, layout_.height() + 2 * kInset});
}

void TextView::setBottomInset(double points) {
    points = std::max(0.0, points);
    EdgeInsets content = contentInset(), indicators = scrollIndicatorInsets();
    content.bottom = indicators.bottom = points;
    setContentInset(content);
    setScrollIndicatorInsets(indicators);
    setContentOffset(contentOffset());
}

const DetectedLink* TextView::linkAt(Point content) {
    layoutContentIfNeeded();
    int index = layout_.indexAt(content.x - kInset, content.y - kInset);
    if (index < 0) return nullptr;
    auto at = static_cast<size_t>(index);
    // Sorted and never overlapping: the last link that begins at or before the index.
    auto it = std::upper_bound(links_.begin(), links_.end(), at,
                               [](size_t i, const DetectedLink& link) { return i < link.begin; });
    if (it == links_.begin()) return nullptr;
    --it;
    return at < it->end ? &*it : nullptr;
}

void TextView::didTap(const Touch& touch) {
    if (const DetectedLink* link = linkAt(convertFromWindow(touch.location))) {
        if (ViewHost* h = host()) h->openUrl(link->url);
    }
}

void TextView::drawContent(cairo_t* cr, DrawContext&) {
    layoutContentIfNeeded();
    Rect b = bounds();  // the part of the text in sight
    cairo_save(cr);
    cairo_rectangle(cr, b.x, b.y, b.width, b.height);
    cairo_clip(cr);
    setSourceColor(cr, color_);
    layout_.drawLines(cr, kInset, kInset, b.y - kInset, b.maxY() - kInset);
    cairo_restore(cr);
}

std::string TextView::describeContent() const {
    std::string out = "text=" + quotedForDump(text_);
    out += " offset=" + std::to_string(static_cast<int>(contentOffset().y));
    if (!links_.empty()) out += " links=" + std::to_string(links_.size());
    return out;
}

}  // namespace zv
