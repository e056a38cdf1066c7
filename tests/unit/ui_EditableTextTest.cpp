/*
 * Exercises the text editing model without a window: caret, selection, input method composition,
 * and the delegate that is asked before an edit. Positions are byte offsets into UTF-8 text, and
 * the cases use characters of two, three and four bytes to show that offsets land on character
 * boundaries. Each case starts from a fresh text with the caret at its end, runs its steps, then
 * compares text, caret and anchor.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/ui/EditableText.h"

using namespace zv;

namespace {

EditableText withText(const std::string& text) {
    EditableText t;
    t.setText(text);
    return t;
}

}  // namespace

TEST(EditableText, CaretSelectionAndEditsStayOnWholeCharacters) {
    struct Case {
        const char* what;
        std::string text;  // the caret starts at its end
        std::function<void(EditableText&)> act;
        std::string after;
        // Equal caret and anchor mean that nothing is selected. "Café" has 5 bytes, so one step
        // back from 5 crosses the two bytes of é and gives 3.
        size_t caret, anchor;
    } cases[] = {
        {"a step back crosses a whole two-byte character", "Café", [](EditableText& t) { t.stepBack(false); }, "Café",
         3, 3},
        {"a step on from the end stays there", "ab", [](EditableText& t) { t.stepForward(false); }, "ab", 2, 2},
        {"a caret put inside a character goes to its start", "a€b", [](EditableText& t) { t.moveCaret(3); }, "a€b", 1,
         1},
        {"a caret put past the end goes to the end", "ab", [](EditableText& t) { t.moveCaret(99); }, "ab", 2, 2},
        {"shifted steps select, the anchor stays", "x😀y",
         [](EditableText& t) {
             // The text has 1 + 4 + 1 bytes: the caret goes from 6 to 5, then over the four-byte
             // emoji to 1, while the anchor stays at 6.
             t.stepBack(true);
             t.stepBack(true);
         },
         "x😀y", 1, 6},
        {"a plain step from a selection lands on its edge, back or on", "abcd",
         [](EditableText& t) {
             t.moveCaret(1);
             t.moveCaret(3, true);
             // With 1 to 3 selected, a plain step on collapses to the right edge, 3, and does not
             // go on to 4. The step back below likewise stops at the left edge, 1.
             t.stepForward(false);
             EXPECT_EQ(t.caret(), 3u);
             t.moveCaret(1, true);
             t.stepBack(false);
         },
         "abcd", 1, 1},
        {"typing replaces the selection", "old name",
         [](EditableText& t) {
             t.selectAll();
             t.insert("Keep");
         },
         "Keep", 4, 4},
        {"backspace takes the selection and no more", "abcd",
         [](EditableText& t) {
             t.stepBack(true);
             t.stepBack(true);
             // Bytes 2 to 4 are selected, so only "cd" goes; the "b" before the selection stays.
             t.deleteBackward();
         },
         "ab", 2, 2},
        {"delete takes the character after the caret", "a€b",
         [](EditableText& t) {
             t.moveCaret(1);
             t.deleteForward();
         },
         "ab", 1, 1},
        {"backspace at the start and delete at the end do nothing", "ab",
         [](EditableText& t) {
             EXPECT_FALSE(t.deleteForward());
             t.moveCaret(0);
             EXPECT_FALSE(t.deleteBackward());
         },
         "ab", 0, 0},
        {"a cut gives what it took", "gate house",
         [](EditableText& t) {
             // The caret moves from 10 to 4 with the anchor left at 10, which selects the 6 bytes
             // of " house".
             t.moveCaret(4, true);
             EXPECT_EQ(t.cut(), " house");
             EXPECT_EQ(t.cut(), "");  // nothing selected now
         },
         "gate", 4, 4},
        {"a composition takes the selection's place and waits at the caret", "abc",
         [](EditableText& t) {
             // This selects "c", which the composition then replaces. The marked text is part of
             // shown() at the caret, before it is committed.
             t.stepBack(true);
             EXPECT_TRUE(t.setMarked("か", 3));
             EXPECT_EQ(t.shown(), "abか");
             t.selectAll();     // not while composing
             // The shift is ignored but the caret still moves, from 2 to 1, so the marked text now
             // shows after "a". Committing its 3 bytes there leaves the caret at 4.
             t.stepBack(true);  // nor a shifted move
             EXPECT_FALSE(t.hasSelection());
             EXPECT_EQ(t.shown(), "aかb");
             EXPECT_TRUE(t.commitMarked());
         },
         "aかb", 4, 4},
        {"the input method's cursor falls between whole characters", "",
         [](EditableText& t) {
             // Each character takes 3 bytes, so offset 4 is inside the second one and is pulled
             // back to its start, 3.
             t.setMarked("かな", 4);
             EXPECT_EQ(t.markedCursor(), 3u);
             t.insert("");  // committed as nothing
             EXPECT_EQ(t.marked(), "");
         },
         "", 0, 0},
        {"a new text puts the caret at its end and ends a composition", "abc",
         [](EditableText& t) {
             t.setMarked("ka", 2);
             t.moveCaret(0);
             t.setText("Quorin");
             EXPECT_EQ(t.marked(), "");
         },
         "Quorin", 6, 6},
    };
    for (auto& c : cases) {
        EditableText t = withText(c.text);
        c.act(t);
        EXPECT_EQ(t.text(), c.after) << c.what;
        EXPECT_EQ(t.caret(), c.caret) << c.what;
        EXPECT_EQ(t.anchor(), c.anchor) << c.what;
    }
}

TEST(EditableText, TheDelegateIsAskedWithTheRangeAndMayChangeTheTextWhileAsked) {
    struct Case {
        const char* what;
        std::string text;
        size_t caret;
        std::string typed;
        // What the delegate does while it is asked, and its answer.
        std::function<bool(EditableText&, TextRange)> ask;
        std::string after;
        size_t caretAfter;
    } cases[] = {
        {"a yes lets the edit in", "Name: ", 6, "x", [](EditableText&, TextRange) { return true; }, "Name: x", 7},
        {"a no leaves text and caret", "Name: ", 3, "x", [](EditableText&, TextRange) { return false; }, "Name: ", 3},
        {"a shorter text takes the edit at its end", "Name: ", 6, "x",
         [](EditableText& t, TextRange) {
             // The range was worked out as offset 6 before the delegate ran. The text is now
             // empty, so the edit has to be pulled in to offset 0.
             t.setText("");
             return true;
         },
         "x", 1},
        {"a text changed under the range keeps whole characters", "abc", 1, "x",
         [](EditableText& t, TextRange) {
             // é takes bytes 0 and 1, so the old offset 1 is now inside it and the insertion moves
             // to 0.
             t.setText("é!");
             return true;
         },
         "xé!", 1},
        {"a shorter text and a no", "Name: ", 6, "x",
         [](EditableText& t, TextRange) {
             // The refusal stops only the typed text; the delegate's own change stands, with the
             // caret at its end.
             t.setText("N");
             return false;
         },
         "N", 1},
    };
    for (auto& c : cases) {
        EditableText t = withText(c.text);
        t.moveCaret(c.caret);
        std::vector<TextRange> asked;
        t.setShouldChange([&](TextRange range, std::string_view replacement) {
            asked.push_back(range);
            EXPECT_EQ(replacement, c.typed) << c.what;
            return c.ask(t, range);
        });
        // An offset past the end handed to std::string would throw std::out_of_range, so an
        // outdated range has to be adjusted before use.
        EXPECT_NO_THROW(t.insert(c.typed)) << c.what;
        EXPECT_EQ(t.text(), c.after) << c.what;
        EXPECT_EQ(t.caret(), c.caretAfter) << c.what;
        // The delegate is asked exactly once, with an empty range at the caret as it was before
        // the edit.
        EXPECT_EQ(asked, (std::vector<TextRange>{{c.caret, 0}})) << c.what;
    }
}
