/*
 * Edits and draws a single line of text. editor_ holds the text, caret, selection and composition;
 * input changes it and then asks for a redraw, usually through showCaretSolid(), which also
 * restarts the blink. drawContent() fills layout_ afresh, measures the caret and settles scroll_,
 * which a later tap uses to turn a finger's position into a byte offset. The delegate is asked
 * before editing begins or ends and before the clear button empties the text, and editor_ asks it
 * about changes through the callback set in the constructor.
 */
#include "platform/ui/TextField.h"

#include <glib.h>

#include <algorithm>

#include "platform/graphics/CairoHandles.h"
#include "platform/ui/Utf8Steps.h"
#include "platform/ui/ViewHost.h"
#include "platform/ui/ViewText.h"

namespace zv {
namespace {

const Color kPlaceholderColor = Color::rgba(0.7, 0.7, 0.7);
const Color kCaretColor = Color::rgba(0.26, 0.42, 0.95);
const Color kSelectionColor = Color::rgba(0.26, 0.42, 0.95, 0.4);
constexpr double kCaretWidth = 2;
constexpr double kClearButtonMargin = 6;

// One line: line breaks become spaces (typed text loses "\r\n" as one space).
std::string oneLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Only the '\r' of a pair is dropped and its '\n' then becomes the space, so "a\r\nb"
        // gives "a b" while "a\n\nb" keeps two spaces.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += (c == '\r' || c == '\n') ? ' ' : c;
    }
    return out;
}

}  // namespace

TextField::TextField(Rect frame) : Control(frame) {
    // With no delegate the change is allowed. The callback may hold a bare this because editor_ is
    // a member and goes with the field.
    editor_.setShouldChange([this](TextRange range, std::string_view replacement) {
        TextFieldDelegate* d = delegate();
        return !d || d->textFieldShouldChangeCharacters(*this, range, replacement);
    });
}

void TextField::setText(std::string text) {
    editor_.setText(std::move(text));
    setNeedsDisplay();
}

void TextField::setPlaceholder(std::string placeholder) {
    placeholder_ = std::move(placeholder);
    setNeedsDisplay();
}

void TextField::setFont(Font font) {
    font_ = std::move(font);
    setNeedsDisplay();
}

void TextField::setTextColor(Color color) {
    color_ = std::move(color);
    setNeedsDisplay();
}

void TextField::setTextAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    setNeedsDisplay();
}

void TextField::setClearButtonMode(TextFieldViewMode mode) {
    clearMode_ = mode;
    setNeedsDisplay();
}

TextFieldDelegate* TextField::delegate() const {
    // Delegates are controllers that outlive their fields' callbacks; a gone one is skipped.
    auto d = delegate_.lock();
    // The lock ends on return, so the pointer is for use at once; callers fetch it anew each time
    // and don't store it.
    return d.get();
}

bool TextField::clearButtonShown() const {
    // Only committed text counts: a field holding nothing but a composition shows no button.
    if (editor_.text().empty()) return false;
    switch (clearMode_) {
        case TextFieldViewMode::Never: return false;
        case TextFieldViewMode::WhileEditing: return editing();
        case TextFieldViewMode::UnlessEditing: return !editing();
        case TextFieldViewMode::Always: return true;
    }
    return false;
}

Rect TextField::clearButtonRect() const {
    Rect b = bounds();
    // In a field 200 wide and 31 high at the origin, x is 200 - 19 - 6 = 175 and y is (31 - 19) /
    // 2 = 6. textRect() then leaves the text 175 - 6 = 169 points while the button shows.
    return {b.maxX() - kClearButtonSize - kClearButtonMargin, b.y + (b.height - kClearButtonSize) / 2, kClearButtonSize,
            kClearButtonSize};
}

Rect TextField::textRect() const {
    Rect r = bounds();
    if (clearButtonShown()) r.width = std::max(0.0, clearButtonRect().x - kClearButtonMargin - r.x);
    return r;
}

bool TextField::canBecomeFirstResponder() {
    if (!enabled()) return false;
    TextFieldDelegate* d = delegate();
    return !d || d->textFieldShouldBeginEditing(*this);
}

bool TextField::canResignFirstResponder() {
    TextFieldDelegate* d = delegate();
    return !d || d->textFieldShouldEndEditing(*this);
}

void TextField::didBecomeFirstResponder() {
    editor_.setMarked({}, 0);
    editor_.moveCaret(editor_.text().size());
    showCaretSolid();
    // The delegate hears last, when the caret is already placed and blinking.
    if (TextFieldDelegate* d = delegate()) d->textFieldDidBeginEditing(*this);
}

void TextField::didResignFirstResponder() {
    // A composition still open is kept, as the phone commits marked text when editing ends.
    editor_.commitMarked();
    editor_.moveCaret(editor_.caret());
    blink_.cancel();
    caretShown_ = false;
    // Without a scroll the line shows from its beginning once editing is over.
    scroll_ = 0;
    setNeedsDisplay();
    if (TextFieldDelegate* d = delegate()) d->textFieldDidEndEditing(*this);
}

void TextField::insertText(std::string_view text) {
    if (!editing()) return;
    if (editor_.insert(oneLine(text)))
        showCaretSolid();
    else
        setNeedsDisplay();  // a composition may have ended
}

void TextField::setMarkedText(std::string_view text, int cursor) {
    if (!editing()) return;
    // A negative cursor is raised to 0 first, since the cast would turn it into a huge offset.
    editor_.setMarked(oneLine(text), static_cast<size_t>(std::max(0, cursor)));
    showCaretSolid();
}

std::string TextField::cutSelection() {
    std::string taken = editor_.cut();
    if (!taken.empty()) showCaretSolid();
    return taken;
}

void TextField::pressKey(Key key) {
    if (!editing()) return;
    // Return leaves the text alone and only tells the delegate, whose answer is not used.
    if (key == Key::Return) {
        if (TextFieldDelegate* d = delegate()) d->textFieldShouldReturn(*this);
        return;
    }
    // One line: up and down go to its ends. Tab has no focus ring to move.
    auto ends = [this](int lines) { return lines < 0 ? size_t{0} : editor_.text().size(); };
    if (editor_.pressKey(key, ends) != EditableText::KeyResult::Ignored) showCaretSolid();
}

void TextField::showCaretSolid() {
    caretShown_ = true;
    setNeedsDisplay();
    // The first flip is due a full interval after the latest edit or move, so the caret stays
    // solid while someone types. With no host there is no run loop to blink on.
    if (ViewHost* h = host()) blink_.start(h->runLoop(), h->now() + kBlinkInterval, [this] { blink(); });
}

void TextField::blink() {
    caretShown_ = !caretShown_;
    setNeedsDisplay();
    // Each flip starts the wait for the next one; the chain stops when editing ends and cancels
    // blink_, or when the host is gone.
    if (ViewHost* h = host()) blink_.start(h->runLoop(), h->now() + kBlinkInterval, [this] { blink(); });
}

void TextField::touchEnded(const Touch& touch) {
    auto keep = shared_from_this();  // an action may take the field away
    Point local = convertFromWindow(touch.location);
    // Worked out before the base class runs the actions, which may move or disable the field. The
    // window is checked afterwards because an action may also have removed it.
    bool tapped = enabled() && pointInside(local);
    Control::touchEnded(touch);
    if (!tapped || !window()) return;
    // The button works only during editing; otherwise a tap on it begins editing like a tap
    // anywhere else in the field. When the delegate refuses to clear, the tap ends there and the
    // caret stays put.
    if (editing() && clearButtonShown() && clearButtonRect().contains(local)) {
        TextFieldDelegate* d = delegate();
        if (d && !d->textFieldShouldClear(*this)) return;
        editor_.setText({});
        showCaretSolid();
        return;
    }
    if (!editing()) {
        becomeFirstResponder();
        return;
    }
    // A tap in the text puts the caret at the nearest character boundary.
    const std::string& text = editor_.text();
    // The last draw may have left a placeholder or a composition in layout_, so it is given the
    // committed text again; the index found must be an offset into that text.
    layout_.setText(text);
    layout_.setFont(font_);
    int index = 0, trailing = 0;
    Rect r = textRect();
    double x = local.x - r.x + scroll_;
    pango_layout_xy_to_index(layout_.layout(), static_cast<int>(x * PANGO_SCALE), 0, &index, &trailing);
    size_t at = static_cast<size_t>(std::max(0, index));
    // Pango gives the character hit and how many characters to step past it. A tap on the right
    // half of a two-byte "é" at byte 3 gives index 3 and trailing 1, so the caret goes to 5.
    for (; trailing > 0; --trailing) at = nextCharacter(text, at);
    editor_.moveCaret(at);
    showCaretSolid();
}

void TextField::drawContent(cairo_t* cr, DrawContext&) {
    Rect r = textRect();
    const std::string& marked = editor_.marked();
    size_t caret = editor_.caret();
    bool placeholder = editor_.text().empty() && marked.empty();
    std::string shown = placeholder ? placeholder_ : editor_.shown();
    for (char& c : shown)
        if (c == '\n' || c == '\r') c = ' ';  // same byte count, so offsets hold
    layout_.setFont(font_);
    // No wrapping: the line is measured at its natural width and scrolled if it is too long.
    layout_.setWidth(-1);
    layout_.setText(shown);
    PangoAttrListHandle attrs(pango_attr_list_new());
    if (!marked.empty()) {
        PangoAttribute* under = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
        // The composition sits at the caret in the shown text: with the caret at 5 and 3 marked
        // bytes, bytes 5 up to 8 are underlined. The list takes over the attribute, so only the
        // list is freed.
        under->start_index = static_cast<guint>(caret);
        under->end_index = static_cast<guint>(caret + marked.size());
        pango_attr_list_insert(attrs.get(), under);
    }
    pango_layout_set_attributes(layout_.layout(), attrs.get());

    double width = layout_.width();
    double lineHeight = layout_.height();
    PangoRectangle strong, weak;
    size_t caretIndex = caret + editor_.markedCursor();
    // Offsets are into the shown string, composition included. A placeholder is not text, so the
    // caret stands at its start.
    pango_layout_get_cursor_pos(layout_.layout(), placeholder ? 0 : static_cast<int>(caretIndex), &strong, &weak);
    double caretX = static_cast<double>(strong.x) / PANGO_SCALE;

    double offset = 0;
    if (width <= r.width || !editing()) {
        scroll_ = 0;
        // Alignment matters only when there is room to spare: 80 points of centred text in 200
        // start at 60.
        if (width < r.width && alignment_ == TextAlignment::Center) offset = (r.width - width) / 2;
        if (width < r.width && alignment_ == TextAlignment::Right) offset = r.width - width;
    } else {
        // Keep the caret in sight, moving the text no more than needed.
        scroll_ = std::clamp(scroll_, caretX + kCaretWidth - r.width, caretX);
        // The second limit leaves no gap after the text when a deletion shortens it, beyond the
        // room the caret needs.
        scroll_ = std::clamp(scroll_, 0.0, width + kCaretWidth - r.width);
        offset = -scroll_;
    }
    double y = r.y + (r.height - lineHeight) / 2;

    cairo_save(cr);
    cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    cairo_clip(cr);
    TextRange selected = editor_.selection();
    if (editing() && selected.length > 0) drawSelection(cr, selected, r.x + offset, y, lineHeight);
    setSourceColor(cr, placeholder ? kPlaceholderColor : color_);
    layout_.draw(cr, r.x + offset, y);
    if (editing() && caretShown_ && selected.length == 0) {
        setSourceColor(cr, kCaretColor);
        // The caret straddles its boundary, but at either end it is pushed inside, or the clip
        // would cut part of it off.
        double x = std::clamp(r.x + offset + caretX - kCaretWidth / 2, r.x, r.maxX() - kCaretWidth);
        cairo_rectangle(cr, x, y, kCaretWidth, lineHeight);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    // layout_ is used again by touchEnded(), so the underline must not stay on it.
    pango_layout_set_attributes(layout_.layout(), nullptr);

    if (clearButtonShown()) {
        Rect c = clearButtonRect();
        Point m = c.center();
        cairo_set_source_rgba(cr, 0.55, 0.55, 0.58, 0.9);
        cairo_arc(cr, m.x, m.y, c.width / 2, 0, 2 * G_PI);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_set_line_width(cr, 1.8);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // The strokes of the cross reach 19 * 0.2 = 3.8 points from the centre each way.
        double d = c.width * 0.2;
        cairo_move_to(cr, m.x - d, m.y - d);
        cairo_line_to(cr, m.x + d, m.y + d);
        cairo_move_to(cr, m.x + d, m.y - d);
        cairo_line_to(cr, m.x - d, m.y + d);
        cairo_stroke(cr);
    }
}

void TextField::drawSelection(cairo_t* cr, TextRange range, double x, double y, double height) {
    // The line's own runs, so a selection across mixed directions shades what it covers.
    int* runs = nullptr;
    int count = 0;
    pango_layout_line_get_x_ranges(pango_layout_get_line_readonly(layout_.layout(), 0),
                                   static_cast<int>(range.location), static_cast<int>(range.location + range.length),
                                   &runs, &count);
    setSourceColor(cr, kSelectionColor);
    for (int i = 0; i < count; ++i) {
        // Run i has its two edges at 2 * i and 2 * i + 1, in Pango units. Pango allocates the
        // array and the caller frees it.
        double from = static_cast<double>(runs[2 * i]) / PANGO_SCALE,
               to = static_cast<double>(runs[2 * i + 1]) / PANGO_SCALE;
        cairo_rectangle(cr, x + from, y, to - from, height);
    }
    cairo_fill(cr);
    g_free(runs);
}

std::string TextField::describeContent() const {
    std::string out = "text=" + quotedForDump(editor_.text()) + " placeholder=" + quotedForDump(placeholder_);
    if (!enabled()) out += " disabled";
    if (editing()) out += " editing " + editor_.describe();
    return out;
}

}  // namespace zv
