#include "platform/ui/TextView.h"

#include <glib.h>

#include <algorithm>

#include "platform/ui/Utf8Steps.h"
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

const Color kCaretColor = Color::rgba(0.26, 0.42, 0.95);
constexpr double kCaretWidth = 2;

// Line breaks of any kind become line feeds, so the text holds one kind.
std::string withLineFeeds(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

TextView::TextView(Rect frame) : ScrollView(frame) { setBackgroundColor(Color::white()); }

void TextView::setText(std::string text) {
    text_ = std::move(text);
    caret_ = text_.size();
    marked_.clear();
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

void TextView::setEditable(bool editable) {
    editable_ = editable;
    if (!editable_ && editing()) resignFirstResponder();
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
    layout_.setText(shownText());
    if (marked_.empty()) {
        links_ = detectLinks_ ? detectLinks(text_) : std::vector<DetectedLink>{};
        layout_.setAttributes(linkAttributes(links_));
    } else {
        // A composition shows underlined in place; links wait until it is committed.
        links_.clear();
        PangoAttrListHandle attrs(pango_attr_list_new());
        PangoAttribute* under = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
        under->start_index = static_cast<guint>(caret_);
        under->end_index = static_cast<guint>(caret_ + marked_.size());
        pango_attr_list_insert(attrs.get(), under);
        layout_.setAttributes(std::move(attrs));
    }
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
    if (!editable_) {
        if (const DetectedLink* link = linkAt(convertFromWindow(touch.location))) {
            if (ViewHost* h = host()) h->openUrl(link->url);
        }
        return;
    }
    if (!editing()) {
        becomeFirstResponder();
        return;
    }
    // A tap in the text commits a composition and puts the caret at the nearest character boundary.
    if (!marked_.empty()) insertText(std::string(marked_));
    layoutContentIfNeeded();
    Point p = convertFromWindow(touch.location);
    moveCaret(layout_.boundaryAt(p.x - kInset, p.y - kInset));
}

std::string TextView::shownText() const {
    if (marked_.empty()) return text_;
    return text_.substr(0, caret_) + marked_ + text_.substr(caret_);
}

bool TextView::canBecomeFirstResponder() {
    if (!editable_) return false;
    TextViewDelegate* d = textDelegate();
    return !d || d->textViewShouldBeginEditing(*this);
}

bool TextView::canResignFirstResponder() {
    TextViewDelegate* d = textDelegate();
    return !d || d->textViewShouldEndEditing(*this);
}

void TextView::didBecomeFirstResponder() {
    caret_ = text_.size();
    marked_.clear();
    layoutDirty_ = true;
    showCaretSolid();
    scrollCaretIntoView();
    if (TextViewDelegate* d = textDelegate()) d->textViewDidBeginEditing(*this);
}

void TextView::didResignFirstResponder() {
    // A composition still open is kept, as the phone commits marked text when editing ends.
    if (!marked_.empty()) edit({caret_, 0}, std::exchange(marked_, {}));
    blink_.cancel();
    caretShown_ = false;
    layoutDirty_ = true;
    setNeedsDisplay();
    if (TextViewDelegate* d = textDelegate()) d->textViewDidEndEditing(*this);
}

bool TextView::edit(TextRange range, std::string_view replacement) {
    range.location = std::min(range.location, text_.size());
    range.length = std::min(range.length, text_.size() - range.location);
    // The delegate may end editing or change the text while it is asked; keep what it left.
    if (TextViewDelegate* d = textDelegate(); d && !d->textViewShouldChangeTextInRange(*this, range, replacement))
        return false;
    range.location = std::min(range.location, text_.size());
    range.length = std::min(range.length, text_.size() - range.location);
    text_.replace(range.location, range.length, replacement);
    caret_ = std::min(range.location + replacement.size(), text_.size());
    layoutDirty_ = true;
    if (editing()) {
        showCaretSolid();
        scrollCaretIntoView();
    }
    setNeedsDisplay();
    if (TextViewDelegate* d = textDelegate()) d->textViewDidChange(*this);
    return true;
}

void TextView::insertText(std::string_view text) {
    if (!editing()) return;
    bool composing = !marked_.empty();
    marked_.clear();
    if (composing) layoutDirty_ = true;
    std::string inserted = withLineFeeds(text);
    if (inserted.empty()) {
        setNeedsDisplay();
        return;
    }
    edit({caret_, 0}, inserted);
}

void TextView::setMarkedText(std::string_view text, int cursor) {
    if (!editing()) return;
    marked_ = withLineFeeds(text);
    (void)cursor;  // the caret stays at the composition's end
    layoutDirty_ = true;
    showCaretSolid();
}

void TextView::pressKey(Key key) {
    if (!editing()) return;
    switch (key) {
        case Key::Return: edit({caret_, 0}, "\n"); break;
        case Key::Backspace:
            if (caret_ > 0) {
                size_t from = previousCharacter(text_, caret_);
                edit({from, caret_ - from}, {});
            }
            break;
        case Key::Delete:
            if (caret_ < text_.size()) edit({caret_, nextCharacter(text_, caret_) - caret_}, {});
            break;
        case Key::Left: moveCaret(previousCharacter(text_, caret_)); break;
        case Key::Right: moveCaret(nextCharacter(text_, caret_)); break;
        case Key::Up: moveCaret(caretOnLine(-1)); break;
        case Key::Down: moveCaret(caretOnLine(1)); break;
        case Key::Home: moveCaret(0); break;
        case Key::End: moveCaret(text_.size()); break;
        case Key::Tab: edit({caret_, 0}, "\t"); break;
        case Key::Escape:
        case Key::Paste: break;  // paste arrives as text
    }
}

size_t TextView::caretOnLine(int lines) {
    layoutContentIfNeeded();
    Rect at = layout_.caretRect(caret_);
    double y = at.y + lines * at.height + at.height / 2;
    if (y < 0) return 0;
    if (y >= layout_.height()) return text_.size();
    return layout_.boundaryAt(at.x, y);
}

void TextView::moveCaret(size_t to) {
    caret_ = std::min(to, text_.size());
    showCaretSolid();
    scrollCaretIntoView();
}

Rect TextView::caretRect() {
    layoutContentIfNeeded();
    Rect at = layout_.caretRect(caret_ + marked_.size());
    return {kInset + at.x - kCaretWidth / 2, kInset + at.y, kCaretWidth, std::max(1.0, at.height)};
}

void TextView::scrollCaretIntoView() {
    Rect c = caretRect();
    Point offset = contentOffset();
    double height = bounds().height;
    if (c.y - kInset < offset.y)
        offset.y = c.y - kInset;
    else if (c.maxY() + kInset > offset.y + height)
        offset.y = c.maxY() + kInset - height;
    if (offset.y != contentOffset().y) setContentOffset(offset);
}

void TextView::showCaretSolid() {
    caretShown_ = true;
    setNeedsDisplay();
    if (ViewHost* h = host()) blink_.start(h->runLoop(), h->now() + kBlinkInterval, [this] { blink(); });
}

void TextView::blink() {
    caretShown_ = !caretShown_;
    setNeedsDisplay();
    if (ViewHost* h = host()) blink_.start(h->runLoop(), h->now() + kBlinkInterval, [this] { blink(); });
}

void TextView::drawContent(cairo_t* cr, DrawContext&) {
    layoutContentIfNeeded();
    Rect b = bounds();  // the part of the text in sight
    cairo_save(cr);
    cairo_rectangle(cr, b.x, b.y, b.width, b.height);
    cairo_clip(cr);
    // Within that, only what the target shows (the view may reach past the screen's edge).
    double x1, y1, x2, y2;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    setSourceColor(cr, color_);
    layout_.drawLines(cr, kInset, kInset, y1 - kInset, y2 - kInset);
    if (editing() && caretShown_) {
        setSourceColor(cr, kCaretColor);
        Rect c = caretRect();
        cairo_rectangle(cr, c.x, c.y, c.width, c.height);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

std::string TextView::describeContent() const {
    std::string out = "text=" + quotedForDump(text_);
    out += " offset=" + std::to_string(static_cast<int>(contentOffset().y));
    if (!links_.empty()) out += " links=" + std::to_string(links_.size());
    if (editing()) out += " editing caret=" + std::to_string(caret_);
    if (!marked_.empty()) out += " marked=" + quotedForDump(marked_);
    return out;
}

}  // namespace zv
