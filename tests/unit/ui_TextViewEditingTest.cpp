/*
 * Drives a text view with taps, typed text and keys while a delegate writes down what it is asked
 * and told. The tests read that record through calls(), which also empties it, so each comparison
 * covers only what came since the last read. The other checks look at the view's own state: its
 * text, caret, focus, blinking and scroll offset. A tap comes before the typing, because it is
 * what gives the view the keyboard.
 */
#include <gtest/gtest.h>

#include "TestPlatform.h"
#include "platform/ui/TextView.h"

using namespace zv;

namespace {

// Writes every question; refuses a lone line feed and gives up the keyboard, as the save form's
// description does, when `returnCloses` is set.
struct RecordingDelegate final : TextViewDelegate {
    std::vector<std::string> calls;
    // With begin false the delegate refuses the focus a tap asks for.
    bool begin = true, returnCloses = false;

    bool textViewShouldBeginEditing(TextView&) override { return note("shouldBegin", begin); }
    void textViewDidBeginEditing(TextView&) override { calls.push_back("didBegin"); }
    void textViewDidEndEditing(TextView&) override { calls.push_back("didEnd"); }
    bool textViewShouldChangeTextInRange(TextView& view, TextRange r, std::string_view text) override {
        std::string shown;
        // A line feed is written as a backslash and an n, so that each recorded call stays on one
        // line.
        for (char c : text) shown += c == '\n' ? std::string("\\n") : std::string(1, c);
        calls.push_back("change " + std::to_string(r.location) + "+" + std::to_string(r.length) + " '" + shown + "'");
        if (returnCloses && text == "\n") {
            // Focus is given up from inside the view's own question, so the view has to cope with
            // editing ending before it has the answer. The false that follows keeps the line feed
            // out of the text.
            view.resignFirstResponder();
            return false;
        }
        return true;
    }
    void textViewDidChange(TextView&) override { calls.push_back("didChange"); }
    bool note(std::string what, bool answer) {
        calls.push_back(std::move(what));
        return answer;
    }
};

struct ViewOnScreen {
    zvtest::TestPlatform platform;
    std::shared_ptr<TextView> view = std::make_shared<TextView>(Rect{10, 150, 300, 100});
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();

    ViewOnScreen() {
        view->setName("desField");
        view->setTextDelegate(delegate);
        view->setFont(Font::named("Verdana", 15));
        platform.app->window().addSubview(view);
        platform.app->window().makeKeyAndVisible();
        platform.app->present();
    }
    // The point lies inside the view, which spans 10 to 310 across and 150 to 250 down.
    void tap() { platform.tap({100, 200}); }
    std::vector<std::string> calls() { return std::exchange(delegate->calls, {}); }
};

}  // namespace

TEST(TextViewEditing, ATapBeginsEditingAndKeysGoThroughTheDelegate) {
    ViewOnScreen s;
    // The refused tap leaves a lone "shouldBegin" in the record; the second tap adds "shouldBegin"
    // and "didBegin".
    s.delegate->begin = false;
    s.tap();
    EXPECT_FALSE(s.view->editing());
    s.delegate->begin = true;
    s.tap();
    ASSERT_TRUE(s.view->editing());
    EXPECT_EQ(s.calls(), (std::vector<std::string>{"shouldBegin", "shouldBegin", "didBegin"}));

    s.platform.app->typeText("Keep");
    s.platform.app->pressKey(Key::Return);
    s.platform.app->typeText("gate");
    s.platform.app->pressKey(Key::Backspace);
    EXPECT_EQ(s.view->text(), "Keep\ngat");
    // Four letters, one line feed and the three letters left after the backspace make 8.
    EXPECT_EQ(s.view->caret(), 8u);
    // A typed string arrives as one change, not one per letter. Ranges refer to the text before
    // the change: with the caret at 9, Backspace asks to replace the one character at 8 with
    // nothing.
    EXPECT_EQ(s.calls(), (std::vector<std::string>{"change 0+0 'Keep'", "didChange", "change 4+0 '\\n'", "didChange",
                                                   "change 5+0 'gate'", "didChange", "change 8+1 ''", "didChange"}));
    // Up goes to the line above at the same place, Home and End to the ends of the text.
    s.platform.app->pressKey(Key::Up);
    // The column depends on glyph widths, so the check only asks for the "Keep" line, offsets 0 to
    // 4.
    EXPECT_LE(s.view->caret(), 4u);
    s.platform.app->pressKey(Key::End);
    EXPECT_EQ(s.view->caret(), 8u);
    s.platform.app->pressKey(Key::Home);
    EXPECT_EQ(s.view->caret(), 0u);
}

TEST(TextViewEditing, TheFormsReturnRuleClosesTheKeyboardButPastedLineBreaksStay) {
    ViewOnScreen s;
    s.delegate->returnCloses = true;
    s.tap();
    s.platform.app->typeText("Walls");
    s.platform.app->pressKey(Key::Return);
    // The delegate answered false, so the line feed never entered the text.
    EXPECT_EQ(s.view->text(), "Walls");
    EXPECT_FALSE(s.view->editing());
    EXPECT_FALSE(s.platform.app->hasKeyboardTarget());

    s.tap();
    // The delegate refuses only a text that is exactly one line feed, so breaks inside a longer
    // paste get through.
    s.platform.app->clipboard().setText("Pasted text\r\nsecond line");
    s.platform.app->pressKey(Key::Paste);
    EXPECT_EQ(s.view->text(), "WallsPasted text\nsecond line");  // one kind of line break
    EXPECT_TRUE(s.view->editing());
}

TEST(TextViewEditing, AReadOnlyViewTakesNoFocusAndTurningEditingOffEndsIt) {
    ViewOnScreen s;
    s.view->setEditable(false);
    s.tap();
    EXPECT_FALSE(s.view->editing());
    s.view->setEditable(true);
    s.tap();
    EXPECT_TRUE(s.view->editing());
    s.view->setEditable(false);  // ends the editing under way
    EXPECT_FALSE(s.view->editing());
    // Turning editing off from code has to reach the delegate just as any other end of editing
    // does.
    EXPECT_EQ(s.calls().back(), "didEnd");
}

TEST(TextViewEditing, TheCaretBlinksOnTheClockAndTypingScrollsItIntoSight) {
    ViewOnScreen s;
    s.tap();
    EXPECT_TRUE(s.view->caretShown());
    // The blink starts with the caret shown, so it is hidden after one interval and shown again
    // after two.
    s.platform.wait(TextView::kBlinkInterval);
    EXPECT_FALSE(s.view->caretShown());
    s.platform.wait(TextView::kBlinkInterval);
    EXPECT_TRUE(s.view->caretShown());
    // Twelve lines at 15 points need at least 180 points, more than the view's height of 100, so
    // the caret can stay in sight only if the content scrolls.
    for (int i = 0; i < 12; ++i) s.platform.app->typeText("line\n");
    EXPECT_GT(s.view->contentOffset().y, 0);  // the caret's line is in sight below the first ones
    s.platform.app->pressKey(Key::Home);
    EXPECT_EQ(s.view->contentOffset().y, 0);
    s.view->resignFirstResponder();
    // The wait gives a leftover blink the chance to bring the caret back, which must not happen
    // without focus.
    s.platform.wait(5);
    EXPECT_FALSE(s.view->caretShown());
}
