#pragma once
// What a text field and a text view edit: the text, a selection whose moving end is the caret, an
// input method's composition waiting at the caret, and edits that the owner's delegate may refuse.
// Offsets are bytes of the UTF-8 text and always fall between whole characters.
//
// The delegate is asked before every edit and may change the text while it is asked (set a shorter
// one, end editing); the edit then applies to what it left, its range cut to fit.
#include <functional>
#include <string>
#include <string_view>

#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/TextInput.h"

namespace zv {

class EditableText {
public:
    // Asked before each edit: `range` gives way to `replacement`; false refuses the edit.
    using ShouldChange = std::function<bool(TextRange range, std::string_view replacement)>;
    void setShouldChange(ShouldChange ask) { ask_ = std::move(ask); }

    const std::string& text() const { return text_; }
    // Replaces the whole text without asking; the caret goes to its end and any composition ends.
    void setText(std::string text);

    size_t caret() const { return caret_; }
    // The selection's fixed end; the caret's own offset when nothing is selected.
    size_t anchor() const { return anchor_; }
    TextRange selection() const;
    bool hasSelection() const { return anchor_ != caret_; }
    std::string selectedText() const;

    // Puts the caret on the character boundary at or before `to`; `extend` keeps the anchor where it
    // is (a shifted key), otherwise the selection collapses onto the caret. A composition in progress
    // moves with the caret and selects nothing.
    void moveCaret(size_t to, bool extend = false);
    // One character back or on; a plain step from a selection lands on the selection's edge.
    void stepBack(bool extend);
    void stepForward(bool extend);
    void selectAll();

    // Edits; each asks first and is true when the text changed. The caret ends after what came in.
    bool replace(TextRange range, std::string_view replacement);
    // Typed or pasted text: it takes the place of the selection and ends any composition.
    bool insert(std::string_view text);
    // Backspace and Delete: the selection, else the character before or after the caret.
    bool deleteBackward();
    bool deleteForward();
    // Takes the selection out, as a cut; what went, or nothing when nothing was selected or allowed.
    std::string cut();

    // The keys every editor takes alike: moves (shifted, they select), select-all, backspace and
    // delete. Up and Down go where `lineStep(-1)` and `lineStep(1)` say, which is the owner's layout's
    // business. Any other key is the owner's own and does nothing here.
    enum class KeyResult { Ignored, Moved, Edited };
    KeyResult pressKey(Key key, const std::function<size_t(int lines)>& lineStep);

    const std::string& marked() const { return marked_; }
    // Byte offset of the input method's own cursor in the composition.
    size_t markedCursor() const { return markedCursor_; }
    // A composition in progress; it first takes the selection's place (true when that changed the
    // text). Empty text ends it.
    bool setMarked(std::string_view text, size_t cursor);
    // Puts a composition still open into the text (asked like any edit), as when editing ends.
    bool commitMarked();
    // The text as it shows: a composition in place at the caret.
    std::string shown() const;
    // For the dump: "caret=4", then the selection and the composition when there are any.
    std::string describe() const;

private:
    // `range` cut to the text and onto character boundaries.
    TextRange fitted(TextRange range) const;
    size_t boundaryAtOrBefore(size_t at) const;

    std::string text_;
    size_t caret_ = 0;
    size_t anchor_ = 0;
    std::string marked_;
    size_t markedCursor_ = 0;
    ShouldChange ask_;
};

}  // namespace zv
