/*
 * Runs the same editing keys through a text field and a text view, then compares the text, the
 * selection and the clipboard. Each check builds a fresh app with one focused editor, sends the
 * keys through the app rather than calling the editor, and reads the result back from the editor.
 * A selection is a location and a length, and length 0 means a bare caret. The last test compares
 * a drawn pixel and reads the content dump instead.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestPlatform.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

using namespace zv;

namespace {

// A field or a view, focused, with the given text; both take the same keys for selecting.
struct Editor {
    // Declared first, so it is destroyed last: the pointers below are released while the app still
    // exists.
    zvtest::TestPlatform platform;
    // The constructor sets exactly one of the two pointers; text() and selection() choose the
    // editor by testing this one.
    std::shared_ptr<TextField> field;
    std::shared_ptr<TextView> view;

    Editor(bool asField, const std::string& text) {
        if (asField) {
            field = std::make_shared<TextField>(Rect{18, 88, 280, 31});
            field->setText(text);
            platform.app->window().addSubview(field);
        } else {
            view = std::make_shared<TextView>(Rect{10, 150, 300, 100});
            view->setFont(Font::named("Verdana", 15));
            view->setText(text);
            platform.app->window().addSubview(view);
        }
        platform.app->window().makeKeyAndVisible();
        platform.app->present();
        // The caret then stands at the end of the text, which is where the cases count from.
        EXPECT_TRUE(asField ? field->becomeFirstResponder() : view->becomeFirstResponder());
    }
    const std::string& text() const { return field ? field->text() : view->text(); }
    TextRange selection() const { return field ? field->selection() : view->selection(); }
    // No text at all and the "(none)" seeded by the first test read the same here, so a case
    // expecting it says that nothing was copied.
    std::string clipboard() { return platform.app->clipboard().text().value_or("(none)"); }
    void keys(std::initializer_list<Key> keys) {
        for (Key k : keys) platform.app->pressKey(k);
    }
};

}  // namespace

TEST(TextSelection, ShiftedMovesSelectAndTheClipboardKeysCopyCutAndPasteIt) {
    // The text has 10 characters, so the caret starts at 10. SelectLeft then Left gives {9, 0}:
    // the plain move collapses {9, 1} to its left end and does not step on to 8. Cutting "To"
    // leaves 8 characters, and pasting it at the end brings the caret back to 10.
    struct Case {
        const char* what;
        std::vector<Key> keys;
        std::string text;
        TextRange selection;
        std::string clipboard;
    } cases[] = {
        {"shift and left select back from the caret",
         {Key::SelectLeft, Key::SelectLeft},
         "Tower gate",
         {8, 2},
         "(none)"},
        {"a plain move ends the selection", {Key::SelectLeft, Key::Left}, "Tower gate", {9, 0}, "(none)"},
        {"shift and home select to the start", {Key::Left, Key::SelectHome}, "Tower gate", {0, 9}, "(none)"},
        {"copy leaves the text",
         {Key::SelectLeft, Key::SelectLeft, Key::SelectLeft, Key::SelectLeft, Key::Copy},
         "Tower gate",
         {6, 4},
         "gate"},
        {"cut takes the selection out", {Key::SelectAll, Key::Cut}, "", {0, 0}, "Tower gate"},
        {"cut, then paste puts it back",
         {Key::Home, Key::SelectRight, Key::SelectRight, Key::Cut, Key::End, Key::Paste},
         "wer gateTo",
         {10, 0},
         "To"},
        {"backspace takes the selection", {Key::SelectAll, Key::Backspace}, "", {0, 0}, "(none)"},
        {"copy with nothing selected leaves the clipboard", {Key::Copy, Key::Cut}, "Tower gate", {10, 0}, "(none)"},
    };
    for (bool asField : {true, false}) {
        for (auto& c : cases) {
            Editor e(asField, "Tower gate");
            e.platform.app->clipboard().setText("(none)");
            for (Key k : c.keys) e.platform.app->pressKey(k);
            const char* kind = asField ? "field: " : "view: ";
            EXPECT_EQ(e.text(), c.text) << kind << c.what;
            EXPECT_EQ(e.selection(), c.selection) << kind << c.what;
            EXPECT_EQ(e.clipboard(), c.clipboard) << kind << c.what;
        }
    }
}

TEST(TextSelection, TheViewSelectsByLinesAndTheFieldToItsEnds) {
    Editor view(false, "first line\nsecond");
    view.keys({Key::SelectUp});
    // The far end stays where the caret was, at 17, while the other end moves up a line.
    EXPECT_EQ(view.selection().location + view.selection().length, view.text().size());
    // The exact column depends on glyph widths, so only the line is checked: offset 10 is the last
    // one before the line break.
    EXPECT_LE(view.selection().location, 10u);  // on the first line
    Editor field(true, "one line");
    // Left puts the caret at 7 of 8, so selecting up in a single line reaches back to 0.
    field.keys({Key::Left, Key::SelectUp});
    EXPECT_EQ(field.selection(), (TextRange{0, 7}));
    // The anchor stays at 7 and the moving end jumps from 0 to 8, so the selection flips over
    // instead of growing to the whole text.
    field.keys({Key::SelectDown});
    EXPECT_EQ(field.selection(), (TextRange{7, 1}));
}

TEST(TextSelection, ASelectionShowsShadedInPlaceOfTheCaretAndTheDumpSaysWhere) {
    for (bool asField : {true, false}) {
        Editor e(asField, "Tower gate");
        e.platform.app->present();
        // At the foot of the first letter's line, below its strokes: tinted once selected.
        Point first = asField ? Point{19, 110} : Point{10 + TextView::kInset + 1, 150 + TextView::kInset + 16};
        // Reads the framebuffer anew on each call, so the selection shows here only after the next
        // present().
        auto at = [&] { return zvtest::pixelAt(e.platform.app->compositor().framebuffer(), first.x, first.y); };
        unsigned before = at();
        e.keys({Key::SelectAll});
        e.platform.app->present();
        EXPECT_NE(at(), before) << (asField ? "field" : "view");
        std::string dump = asField ? e.field->describeContent() : e.view->describeContent();
        EXPECT_NE(dump.find("editing caret=10 selection=0+10"), std::string::npos) << dump;
    }
}
