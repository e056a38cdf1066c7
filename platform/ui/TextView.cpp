/*
 * Edits, lays out and draws text of many lines inside a scroll view. Changes to the text or font
 * mark the layout dirty, and layoutContentIfNeeded() rebuilds it when drawing, a tap or the caret
 * needs positions. With a host it lays out the part near the sight and leaves the rest to timed
 * slices, so the content size grows as they run. Links are gathered as their paragraphs are laid
 * out, so links_ may lag behind the text until links() forces the whole layout. The destructor
 * likewise spreads the freeing of a large layout over the run loop.
 */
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
            // A new Pango attribute covers the whole text until its range is set, here in bytes
            // with the end left out.
            a->start_index = start;
            a->end_index = end;
            pango_attr_list_insert(list.get(), a);  // the list owns it
        }
    }
    return list;
}

const Color kCaretColor = Color::rgba(0.26, 0.42, 0.95);
const Color kSelectionColor = Color::rgba(0.26, 0.42, 0.95, 0.4);
constexpr double kCaretWidth = 2;

// Line breaks of any kind become line feeds, so the text holds one kind.
std::string withLineFeeds(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            // The second half of a pair is skipped, so "a\r\nb" becomes "a\nb"; a lone '\r'
            // becomes a line feed too.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

TextView::TextView(Rect frame) : ScrollView(frame) {
    setBackgroundColor(Color::white());
    // The delegate may end editing or change the text while it is asked; the edit keeps what it left.
    editor_.setShouldChange([this](TextRange range, std::string_view replacement) {
        TextViewDelegate* d = textDelegate();
        return !d || d->textViewShouldChangeTextInRange(*this, range, replacement);
    });
}

TextView::~TextView() {
    // loopHost_ is a bare pointer, used only while the loop's lifetime token shows the loop still
    // exists. Without a loop the layout is freed at once with the other members.
    if (!loopHost_ || loopAlive_.expired()) return;
    auto remains = std::make_shared<LongTextLayout::Remains>(layout_.release());
    if (remains->layouts.size() <= kLayoutsFreedPerSlice) return;
    // A callback that frees a slice and comes back; dropped with the loop, freeing the rest then.
    ViewHost* host = loopHost_;
    // The function holds only a weak reference to itself, since a strong one would be a cycle that
    // never frees the remains. The callback waiting in the loop holds the strong one. Nothing here
    // captures this, as the view is gone by the time it runs.
    auto freeSlice = std::make_shared<std::function<void()>>();
    *freeSlice = [host, remains, weak = std::weak_ptr<std::function<void()>>(freeSlice)] {
        if (remains->freeSome(kLayoutsFreedPerSlice)) return;
        if (auto again = weak.lock()) host->runLoop().schedule(host->now() + kSliceInterval, [again] { (*again)(); });
    };
    host->runLoop().schedule(host->now() + kSliceInterval, [freeSlice] { (*freeSlice)(); });
}

void TextView::setText(std::string text) {
    editor_.setText(std::move(text));
    layoutDirty_ = true;
    // New text is shown from its top, wherever the old one was scrolled to.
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
    // The colour is applied when drawing, so the layout stays valid.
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
    layout_.height();  // links are found as their paragraphs are laid out
    updateContentSize();
    return links_;
}

void TextView::layoutContentIfNeeded() {
    double width = bounds().width;
    // Scrolling moves the bounds but keeps their width, so it causes no new layout; a resize to
    // another width does.
    if (!layoutDirty_ && width == laidOutWidth_) return;
    layoutDirty_ = false;
    laidOutWidth_ = width;
    // Everything first, then one question: pango lays the text out once.
    layout_.setFont(font_);
    layout_.setWidth(width - 2 * kInset);
    layout_.setText(editor_.shown());
    const std::string& marked = editor_.marked();
    links_.clear();
    if (marked.empty() && detectLinks_) {
        // Links never cross a line break: each paragraph's are found as it is laid out, in order.
        layout_.setParagraphAttributes([this](size_t begin, std::string_view paragraph) {
            // A paragraph at offset 0 means that the layout has begun again, and links from the
            // earlier pass would otherwise be listed twice.
            if (begin == 0) links_.clear();
            size_t first = links_.size();
            for (DetectedLink link : detectLinks(paragraph)) {
                // Links are found by offsets in their paragraph and stored by offsets in the whole
                // text: one at 4 to 20 in a paragraph that begins at 100 is kept as 104 to 120.
                // The copies below are shifted back, since the attributes belong to the paragraph
                // alone.
                link.begin += begin;
                link.end += begin;
                links_.push_back(std::move(link));
            }
            if (links_.size() == first) return PangoAttrListHandle();
            std::vector<DetectedLink> own(links_.begin() + static_cast<std::ptrdiff_t>(first), links_.end());
            for (auto& link : own) link.begin -= begin, link.end -= begin;
            return linkAttributes(own);
        });
    } else if (marked.empty()) {
        layout_.setAttributes(nullptr);
    } else {
        // A composition shows underlined in place; links wait until it is committed.
        PangoAttrListHandle attrs(pango_attr_list_new());
        PangoAttribute* under = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
        // The composition is part of the shown text and begins at the caret.
        under->start_index = static_cast<guint>(editor_.caret());
        under->end_index = static_cast<guint>(editor_.caret() + marked.size());
        pango_attr_list_insert(attrs.get(), under);
        layout_.setAttributes(std::move(attrs));
    }
    if (ViewHost* h = host()) {
        // Kept for the destructor, when the view may no longer have a host.
        loopHost_ = h;
        loopAlive_ = h->runLoop().lifetime();
        // What shows now (and a screen below it), the rest in slices.
        layout_.layOutTo(contentOffset().y + 2 * bounds().height);
        if (!layout_.complete()) slices_.start(h->runLoop(), h->now() + kSliceInterval, [this] { layOutSlice(); });
    } else {
        // With no run loop to work in slices, the whole text is laid out now.
        layout_.height();
        slices_.cancel();
    }
    updateContentSize();
}

void TextView::layOutSlice() {
    if (layoutDirty_) return;  // the next layout starts again and slices again
    bool done = layout_.layOutMore(kSliceBytes);
    updateContentSize();
    // The indicator shows the range growing.
    flashScrollIndicators();
    ViewHost* h = host();
    // Each slice starts the wait for the next, until the text is done or the view has no host.
    if (!done && h) slices_.start(h->runLoop(), h->now() + kSliceInterval, [this] { layOutSlice(); });
}

void TextView::updateContentSize() {
    setContentSize({laidOutWidth_, layout_.laidOutHeight() + 2 * kInset});
}

void TextView::setBottomInset(double points) {
    // A negative inset counts as 0. The other three sides keep their values.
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
    // Links open only in a view that can't be edited; in an editable one a tap begins editing or
    // places the caret.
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
    if (!editor_.marked().empty()) insertText(std::string(editor_.marked()));
    // The commit may have changed the text, and the position must be looked up in the new layout.
    layoutContentIfNeeded();
    Point p = convertFromWindow(touch.location);
    editor_.moveCaret(layout_.boundaryAt(p.x - kInset, p.y - kInset));
    caretMoved();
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
    editor_.setMarked({}, 0);
    editor_.moveCaret(editor_.text().size());
    // Any marked text has just been dropped, so the layout must be rebuilt before the caret is
    // measured for scrolling.
    layoutDirty_ = true;
    showCaretSolid();
    scrollCaretIntoView();
    if (TextViewDelegate* d = textDelegate()) d->textViewDidBeginEditing(*this);
}

void TextView::didResignFirstResponder() {
    // A composition still open is kept, as the phone commits marked text when editing ends.
    if (editor_.commitMarked()) didEdit();
    editor_.moveCaret(editor_.caret());
    blink_.cancel();
    caretShown_ = false;
    layoutDirty_ = true;
    setNeedsDisplay();
    if (TextViewDelegate* d = textDelegate()) d->textViewDidEndEditing(*this);
}

void TextView::didEdit() {
    // Marked dirty first, because scrolling to the caret measures it in the new layout. The
    // delegate comes last, when the view is up to date, as it may change the text again.
    layoutDirty_ = true;
    if (editing()) {
        showCaretSolid();
        scrollCaretIntoView();
    }
    setNeedsDisplay();
    if (TextViewDelegate* d = textDelegate()) d->textViewDidChange(*this);
}

void TextView::caretMoved() {
    showCaretSolid();
    scrollCaretIntoView();
}

void TextView::insertText(std::string_view text) {
    if (!editing()) return;
    // The composition may end even when the insert changes nothing, and its underline must then
    // go.
    if (!editor_.marked().empty()) layoutDirty_ = true;
    if (editor_.insert(withLineFeeds(text)))
        didEdit();
    else
        setNeedsDisplay();
}

void TextView::setMarkedText(std::string_view text, int cursor) {
    if (!editing()) return;
    // The caret stays at the composition's end.
    if (editor_.setMarked(withLineFeeds(text), static_cast<size_t>(std::max(0, cursor)))) didEdit();
    // The composition is part of what is shown, so the layout is rebuilt even if setMarked()
    // reports no edit.
    layoutDirty_ = true;
    showCaretSolid();
}

std::string TextView::cutSelection() {
    std::string taken = editor_.cut();
    if (!taken.empty()) didEdit();
    return taken;
}

void TextView::pressKey(Key key) {
    if (!editing()) return;
    if (key == Key::Return || key == Key::Tab) {
        // Return and Tab are typed characters here and replace the selection.
        if (editor_.replace(editor_.selection(), key == Key::Return ? "\n" : "\t")) didEdit();
        return;
    }
    // An edit reaches the delegate; a move only shows the caret and scrolls to it. An ignored key
    // leaves the blink as it was.
    switch (editor_.pressKey(key, [this](int lines) { return caretOnLine(lines); })) {
        case EditableText::KeyResult::Edited: didEdit(); break;
        case EditableText::KeyResult::Moved: caretMoved(); break;
        case EditableText::KeyResult::Ignored: break;
    }
}

size_t TextView::caretOnLine(int lines) {
    layoutContentIfNeeded();
    Rect at = layout_.caretRect(editor_.caret());
    // Aims at the middle of the target line. From a caret at y 40 and 20 high, one line up is 40 -
    // 20 + 10 = 30 and one down is 70. On the first line, up gives -10, which means the text's
    // start.
    double y = at.y + lines * at.height + at.height / 2;
    if (y < 0) return 0;
    // Slices may not have got this far yet; comparing with the height so far would take the last
    // line laid out for the end of the text.
    layout_.layOutTo(y + at.height);
    if (y >= layout_.laidOutHeight()) return editor_.text().size();
    return layout_.boundaryAt(at.x, y);
}

Rect TextView::caretRect() {
    layoutContentIfNeeded();
    // During a composition the caret is shown after its last byte.
    Rect at = layout_.caretRect(editor_.caret() + editor_.marked().size());
    // Finding the caret may have laid out more text, and the content size should cover it before a
    // caller scrolls there.
    updateContentSize();
    // The caret is centred on its boundary and at least one point high.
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
    TextRange selected = editor_.selection();
    // Drawn before the text so that the shading lies behind the letters.
    if (editing() && selected.length > 0) drawSelection(cr, selected);
    setSourceColor(cr, color_);
    // The clip is in content coordinates and the layout begins one inset down, so the inset is
    // taken off the range of lines to draw.
    layout_.drawLines(cr, kInset, kInset, y1 - kInset, y2 - kInset);
    if (editing() && caretShown_ && selected.length == 0) {
        setSourceColor(cr, kCaretColor);
        Rect c = caretRect();
        cairo_rectangle(cr, c.x, c.y, c.width, c.height);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void TextView::drawSelection(cairo_t* cr, TextRange range) {
    // From the first end to the line's edge, whole lines between, the line start to the last end.
    Rect from = layout_.caretRect(range.location), to = layout_.caretRect(range.location + range.length);
    double right = laidOutWidth_ - 2 * kInset;
    setSourceColor(cr, kSelectionColor);
    if (from.y == to.y) {
        cairo_rectangle(cr, kInset + from.x, kInset + from.y, to.x - from.x, from.height);
    } else {
        cairo_rectangle(cr, kInset + from.x, kInset + from.y, std::max(0.0, right - from.x), from.height);
        // With 20-point lines, a selection from the line at 0 to the line at 60 shades part of 0
        // to 20, all of 20 to 60 and part of 60 to 80. Between neighbouring lines this middle box
        // has no height.
        cairo_rectangle(cr, kInset, kInset + from.maxY(), right, to.y - from.maxY());
        cairo_rectangle(cr, kInset, kInset + to.y, to.x, to.height);
    }
    cairo_fill(cr);
}

std::string TextView::describeContent() const {
    std::string out = "text=" + quotedForDump(editor_.text());
    out += " offset=" + std::to_string(static_cast<int>(contentOffset().y));
    // Counts the links found so far, as a dump starts no layout of its own.
    if (!links_.empty()) out += " links=" + std::to_string(links_.size());
    if (editing()) out += " editing " + editor_.describe();
    return out;
}

}  // namespace zv
