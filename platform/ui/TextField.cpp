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
constexpr double kCaretWidth = 2;
constexpr double kClearButtonMargin = 6;

// One line: line breaks become spaces (typed text loses "\r\n" as one space).
std::string oneLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += (c == '\r' || c == '\n') ? ' ' : c;
    }
    return out;
}

}  // namespace

TextField::TextField(Rect frame) : Control(frame) {}

void TextField::setText(std::string text) {
    text_ = std::move(text);
    caret_ = text_.size();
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
    return d.get();
}

bool TextField::clearButtonShown() const {
    if (text_.empty()) return false;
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
    caret_ = text_.size();
    marked_.clear();
    showCaretSolid();
    if (TextFieldDelegate* d = delegate()) d->textFieldDidBeginEditing(*this);
}

void TextField::didResignFirstResponder() {
    // A composition still open is kept, as the phone commits marked text when editing ends.
    if (!marked_.empty()) edit({caret_, 0}, std::exchange(marked_, {}));
    blink_.cancel();
    caretShown_ = false;
    scroll_ = 0;
    setNeedsDisplay();
    if (TextFieldDelegate* d = delegate()) d->textFieldDidEndEditing(*this);
}

bool TextField::edit(TextRange range, std::string_view replacement) {
    range.location = std::min(range.location, text_.size());
    range.length = std::min(range.length, text_.size() - range.location);
    if (TextFieldDelegate* d = delegate(); d && !d->textFieldShouldChangeCharacters(*this, range, replacement))
        return false;
    text_.replace(range.location, range.length, replacement);
    caret_ = std::min(range.location + replacement.size(), text_.size());
    showCaretSolid();
    return true;
}

void TextField::insertText(std::string_view text) {
    if (!editing()) return;
    marked_.clear();
    std::string line = oneLine(text);
    if (line.empty()) {
        setNeedsDisplay();
        return;
    }
    edit({caret_, 0}, line);
}

void TextField::setMarkedText(std::string_view text, int cursor) {
    if (!editing()) return;
    marked_ = oneLine(text);
    markedCursor_ = std::clamp(cursor, 0, static_cast<int>(marked_.size()));
    showCaretSolid();
}

void TextField::pressKey(Key key) {
    if (!editing()) return;
    switch (key) {
        case Key::Return:
            if (TextFieldDelegate* d = delegate()) d->textFieldShouldReturn(*this);
            break;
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
        case Key::Up:
        case Key::Home: moveCaret(0); break;
        case Key::Down:
        case Key::End: moveCaret(text_.size()); break;
        case Key::Tab:
        case Key::Escape:
        case Key::Paste: break;  // no focus ring to move; paste arrives as text
    }
}

void TextField::moveCaret(size_t to) {
    caret_ = std::min(to, text_.size());
    showCaretSolid();
}

void TextField::showCaretSolid() {
    caretShown_ = true;
    setNeedsDisplay();
    if (ViewHost* h = host()) blink_.start(h->runLoop(), h->now() + kBlinkInterval, [this] { blink(); });
}

void TextField::blink() {
    caretShown_ = !caretShown_;
    setNeedsDisplay();
    if (ViewHost* h = host()) blink_.start(h->runLoop(), h->now() + kBlinkInterval, [this] { blink(); });
}

void TextField::touchEnded(const Touch& touch) {
    auto keep = shared_from_this();  // an action may take the field away
    Point local = convertFromWindow(touch.location);
    bool tapped = enabled() && pointInside(local);
    Control::touchEnded(touch);
    if (!tapped || !window()) return;
    if (editing() && clearButtonShown() && clearButtonRect().contains(local)) {
        TextFieldDelegate* d = delegate();
        if (d && !d->textFieldShouldClear(*this)) return;
        text_.clear();
        marked_.clear();
        caret_ = 0;
        showCaretSolid();
        return;
    }
    if (!editing()) {
        becomeFirstResponder();
        return;
    }
    // A tap in the text puts the caret at the nearest character boundary.
    layout_.setText(text_);
    layout_.setFont(font_);
    int index = 0, trailing = 0;
    Rect r = textRect();
    double x = local.x - r.x + scroll_;
    pango_layout_xy_to_index(layout_.layout(), static_cast<int>(x * PANGO_SCALE), 0, &index, &trailing);
    size_t at = static_cast<size_t>(std::max(0, index));
    for (; trailing > 0; --trailing) at = nextCharacter(text_, at);
    moveCaret(at);
}

void TextField::drawContent(cairo_t* cr, DrawContext&) {
    Rect r = textRect();
    bool placeholder = text_.empty() && marked_.empty();
    std::string shown = placeholder ? placeholder_ : text_.substr(0, caret_) + marked_ + text_.substr(caret_);
    for (char& c : shown)
        if (c == '\n' || c == '\r') c = ' ';  // same byte count, so offsets hold
    layout_.setFont(font_);
    layout_.setWidth(-1);
    layout_.setText(shown);
    PangoAttrListHandle attrs(pango_attr_list_new());
    if (!marked_.empty()) {
        PangoAttribute* under = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
        under->start_index = static_cast<guint>(caret_);
        under->end_index = static_cast<guint>(caret_ + marked_.size());
        pango_attr_list_insert(attrs.get(), under);
    }
    pango_layout_set_attributes(layout_.layout(), attrs.get());

    double width = layout_.width();
    double lineHeight = layout_.height();
    PangoRectangle strong, weak;
    size_t caretIndex = caret_ + (marked_.empty() ? 0 : static_cast<size_t>(markedCursor_));
    pango_layout_get_cursor_pos(layout_.layout(), placeholder ? 0 : static_cast<int>(caretIndex), &strong, &weak);
    double caretX = static_cast<double>(strong.x) / PANGO_SCALE;

    double offset = 0;
    if (width <= r.width || !editing()) {
        scroll_ = 0;
        if (width < r.width && alignment_ == TextAlignment::Center) offset = (r.width - width) / 2;
        if (width < r.width && alignment_ == TextAlignment::Right) offset = r.width - width;
    } else {
        // Keep the caret in sight, moving the text no more than needed.
        scroll_ = std::clamp(scroll_, caretX + kCaretWidth - r.width, caretX);
        scroll_ = std::clamp(scroll_, 0.0, width + kCaretWidth - r.width);
        offset = -scroll_;
    }
    double y = r.y + (r.height - lineHeight) / 2;

    cairo_save(cr);
    cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    cairo_clip(cr);
    setSourceColor(cr, placeholder ? kPlaceholderColor : color_);
    layout_.draw(cr, r.x + offset, y);
    if (editing() && caretShown_) {
        setSourceColor(cr, kCaretColor);
        double x = std::clamp(r.x + offset + caretX - kCaretWidth / 2, r.x, r.maxX() - kCaretWidth);
        cairo_rectangle(cr, x, y, kCaretWidth, lineHeight);
        cairo_fill(cr);
    }
    cairo_restore(cr);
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
        double d = c.width * 0.2;
        cairo_move_to(cr, m.x - d, m.y - d);
        cairo_line_to(cr, m.x + d, m.y + d);
        cairo_move_to(cr, m.x + d, m.y - d);
        cairo_line_to(cr, m.x - d, m.y + d);
        cairo_stroke(cr);
    }
}

std::string TextField::describeContent() const {
    std::string out = "text=" + quotedForDump(text_) + " placeholder=" + quotedForDump(placeholder_);
    if (!enabled()) out += " disabled";
    if (editing()) out += " editing caret=" + std::to_string(caret_);
    if (!marked_.empty()) out += " marked=" + quotedForDump(marked_);
    return out;
}

}  // namespace zv
