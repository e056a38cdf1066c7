/*
 * Holds the text, the caret with its anchor, and a composition kept apart from the text until it
 * is committed. Typing, deleting, cutting and committing all end in replace(), the one place that
 * asks the delegate; setText() goes round it. Caret moves go through moveCaret(), which keeps
 * offsets on character boundaries. Because the delegate may call back in and change the text,
 * offsets taken before an edit are fitted again after it.
 */
#include "platform/ui/EditableText.h"

#include <algorithm>
#include <utility>

#include "platform/ui/Utf8Steps.h"
#include "platform/ui/ViewText.h"

namespace zv {

void EditableText::setText(std::string text) {
    text_ = std::move(text);
    caret_ = anchor_ = text_.size();
    marked_.clear();
    markedCursor_ = 0;
}

TextRange EditableText::selection() const {
    // The anchor may lie on either side: anchor 5 and caret 2 give location 2, length 3.
    size_t from = std::min(anchor_, caret_);
    return {from, std::max(anchor_, caret_) - from};
}

std::string EditableText::selectedText() const {
    TextRange s = selection();
    return text_.substr(s.location, s.length);
}

TextRange EditableText::fitted(TextRange range) const {
    size_t from = characterBoundary(text_, range.location);
    // Limiting the length first keeps a huge one from overflowing the sum. In "abc", {2, 10}
    // becomes {2, 1}.
    size_t to = characterBoundary(text_, from + std::min(range.length, text_.size() - from));
    return {from, to - from};
}

void EditableText::moveCaret(size_t to, bool extend) {
    caret_ = characterBoundary(text_, to);
    // While a composition is open the anchor follows even an extending move, so there is a single
    // place for it to go.
    if (!extend || !marked_.empty()) anchor_ = caret_;
}

void EditableText::stepBack(bool extend) {
    // With bytes 2 to 5 selected, a plain step back lands on 2 and a plain step forward on 5, with
    // no further character crossed.
    if (hasSelection() && !extend)
        moveCaret(selection().location);
    else
        moveCaret(previousCharacter(text_, caret_), extend);
}

void EditableText::stepForward(bool extend) {
    if (hasSelection() && !extend) {
        TextRange s = selection();
        moveCaret(s.location + s.length);
    } else {
        moveCaret(nextCharacter(text_, caret_), extend);
    }
}

void EditableText::selectAll() {
    if (!marked_.empty()) return;  // the composition is still to be placed
    anchor_ = 0;
    caret_ = text_.size();
}

bool EditableText::replace(TextRange range, std::string_view replacement) {
    // Fitted before asking too, so the delegate judges the range that would really change.
    range = fitted(range);
    if (ask_ && !ask_(range, replacement)) return false;
    // The delegate may have changed the text while it was asked: apply the edit to what it left.
    range = fitted(range);
    text_.replace(range.location, range.length, replacement);
    caret_ = anchor_ = characterBoundary(text_, range.location + replacement.size());
    return true;
}

bool EditableText::insert(std::string_view text) {
    // The composition is dropped even when the text is empty or the edit is then refused. Empty
    // text leaves the selection in place.
    marked_.clear();
    markedCursor_ = 0;
    if (text.empty()) return false;
    return replace(selection(), text);
}

bool EditableText::deleteBackward() {
    if (hasSelection()) return replace(selection(), {});
    // At the start of the text there is nothing to take, so the delegate isn't asked.
    if (caret_ == 0) return false;
    size_t from = previousCharacter(text_, caret_);
    return replace({from, caret_ - from}, {});
}

bool EditableText::deleteForward() {
    if (hasSelection()) return replace(selection(), {});
    if (caret_ >= text_.size()) return false;
    return replace({caret_, nextCharacter(text_, caret_) - caret_}, {});
}

std::string EditableText::cut() {
    if (!hasSelection()) return {};
    // Copied before the edit, which removes it; a refused cut returns an empty string, so the
    // caller has nothing to put on a clipboard.
    std::string taken = selectedText();
    return replace(selection(), {}) ? taken : std::string();
}

// `lineStep` is called only for the Up and Down keys and returns a byte offset, which moveCaret()
// fits. Moved is returned even if the caret had nowhere to go, while a delete that is refused or
// finds nothing gives Ignored.
EditableText::KeyResult EditableText::pressKey(Key key, const std::function<size_t(int lines)>& lineStep) {
    auto edited = [](bool did) { return did ? KeyResult::Edited : KeyResult::Ignored; };
    switch (key) {
        case Key::Backspace: return edited(deleteBackward());
        case Key::Delete: return edited(deleteForward());
        case Key::Left:
        case Key::SelectLeft: stepBack(key == Key::SelectLeft); return KeyResult::Moved;
        case Key::Right:
        case Key::SelectRight: stepForward(key == Key::SelectRight); return KeyResult::Moved;
        case Key::Up:
        case Key::SelectUp: moveCaret(lineStep(-1), key == Key::SelectUp); return KeyResult::Moved;
        case Key::Down:
        case Key::SelectDown: moveCaret(lineStep(1), key == Key::SelectDown); return KeyResult::Moved;
        case Key::Home:
        case Key::SelectHome: moveCaret(0, key == Key::SelectHome); return KeyResult::Moved;
        case Key::End:
        case Key::SelectEnd: moveCaret(text_.size(), key == Key::SelectEnd); return KeyResult::Moved;
        case Key::SelectAll: selectAll(); return KeyResult::Moved;
        case Key::Return:
        case Key::Tab:
        case Key::Escape:
        case Key::Paste:
        case Key::Copy:
        case Key::Cut: return KeyResult::Ignored;
    }
    return KeyResult::Ignored;
}

bool EditableText::setMarked(std::string_view text, size_t cursor) {
    // The composition takes the selection's place; where that is refused, it goes after it.
    bool changed = false;
    if (hasSelection() && !text.empty()) {
        TextRange s = selection();
        changed = replace(s, {});
        // Collapses the selection, so a composition never stands beside one. The offset dates from
        // before the delegate was asked; moveCaret() fits it to the text as it is now.
        if (!changed) moveCaret(s.location + s.length);
    }
    // Set only after the edit above: a delegate that calls setText() while asked would clear it.
    marked_ = text;
    markedCursor_ = characterBoundary(marked_, cursor);
    return changed;
}

bool EditableText::commitMarked() {
    if (marked_.empty()) return false;
    // Moved out before asking. The delegate may call setText(), which clears marked_, and
    // replace() still needs the characters; a second commit made from inside the delegate finds
    // nothing left to place.
    std::string composed = std::exchange(marked_, {});
    markedCursor_ = 0;
    return replace({caret_, 0}, composed);
}

std::string EditableText::shown() const {
    if (marked_.empty()) return text_;
    std::string out;
    out.reserve(text_.size() + marked_.size());
    // With "abcd", the caret at 2 and "X" composed, this shows "abXcd"; text_ itself stays "abcd".
    out.append(text_, 0, caret_).append(marked_).append(text_, caret_);
    return out;
}

std::string EditableText::describe() const {
    std::string out = "caret=" + std::to_string(caret_);
    if (hasSelection()) {
        TextRange s = selection();
        // Start and length, not start and end: bytes 2 to 5 read as "selection=2+3".
        out += " selection=" + std::to_string(s.location) + "+" + std::to_string(s.length);
    }
    if (!marked_.empty()) out += " marked=" + quotedForDump(marked_);
    return out;
}

}  // namespace zv
