/*
 * Drives a text field by taps, keys, the clipboard and marked text, and checks its text, caret and
 * blinking along with the questions put to its delegate. The delegate writes down each question
 * before giving a preset answer, so a test can refuse an edit and still see that it was asked for.
 * Keys go to the application and reach the field only while it has the focus, which is why most
 * tests tap the field first. The clock moves only as a test waits, so the blink can be checked to
 * within hundredths of a second.
 */
#include <gtest/gtest.h>

#include <functional>

#include "TestPlatform.h"
#include "platform/ui/TextField.h"

using namespace zv;

namespace {

// Writes every question and answers as told.
struct RecordingDelegate final : TextFieldDelegate {
    std::vector<std::string> calls;
    bool begin = true, end = true, change = true, clear = true;
    std::function<void(TextField&)> whileAskedToChange;

    bool textFieldShouldBeginEditing(TextField&) override { return note("shouldBegin", begin); }
    void textFieldDidBeginEditing(TextField&) override { calls.push_back("didBegin"); }
    bool textFieldShouldEndEditing(TextField&) override { return note("shouldEnd", end); }
    void textFieldDidEndEditing(TextField&) override { calls.push_back("didEnd"); }
    bool textFieldShouldChangeCharacters(TextField& field, TextRange r, std::string_view text) override {
        // Runs before the answer, so a test can change the field in the middle of an edit. The
        // check is needed because calling an empty std::function throws.
        if (whileAskedToChange) whileAskedToChange(field);
        return note(
            "change " + std::to_string(r.location) + "+" + std::to_string(r.length) + " '" + std::string(text) + "'",
            change);
    }
    bool textFieldShouldClear(TextField&) override { return note("shouldClear", clear); }
    bool textFieldShouldReturn(TextField&) override { return note("shouldReturn", true); }

    // Records first and answers after, so a refused question is in the list too.
    bool note(std::string what, bool answer) {
        calls.push_back(std::move(what));
        return answer;
    }
};

struct FieldOnScreen {
    zvtest::TestPlatform platform;
    std::shared_ptr<TextField> field = std::make_shared<TextField>(Rect{18, 88, 280, 31});
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();

    FieldOnScreen() {
        field->setName("nameField");
        field->setPlaceholder("Enter Name:");
        field->setClearButtonMode(TextFieldViewMode::WhileEditing);
        field->setDelegate(delegate);
        platform.app->window().addSubview(field);
        platform.app->window().makeKeyAndVisible();
        platform.app->present();
    }
    void tapField() { platform.tap({60, 103}); }
    // Hands over the list and leaves it empty, so each comparison covers only what happened since
    // the one before. A call with its result unused just drops the earlier entries.
    std::vector<std::string> calls() { return std::exchange(delegate->calls, {}); }
};

}  // namespace

TEST(TextField, ATapBeginsEditingAndTheDelegateHearsOfBeginAndEnd) {
    FieldOnScreen s;
    s.delegate->begin = false;
    s.tapField();
    EXPECT_FALSE(s.field->editing());
    s.delegate->begin = true;
    s.tapField();
    EXPECT_TRUE(s.field->editing());
    EXPECT_EQ(s.calls(), (std::vector<std::string>{"shouldBegin", "shouldBegin", "didBegin"}));
    // Two taps but one focus line: the refused attempt did not move the focus.
    EXPECT_EQ(s.platform.takeLog(), "0.000 focus nameField\n");

    s.delegate->end = false;
    // A refusal makes resignFirstResponder return false and the field goes on editing, so it can
    // be asked again below.
    EXPECT_FALSE(s.field->resignFirstResponder());
    s.delegate->end = true;
    EXPECT_TRUE(s.field->resignFirstResponder());
    EXPECT_EQ(s.calls(), (std::vector<std::string>{"shouldEnd", "shouldEnd", "didEnd"}));
}

TEST(TextField, ADisabledFieldNeverTakesTheKeyboard) {
    FieldOnScreen s;
    s.field->setEnabled(false);
    s.tapField();
    EXPECT_FALSE(s.field->becomeFirstResponder());
    EXPECT_FALSE(s.platform.app->hasKeyboardTarget());
    // The delegate is not even asked: being disabled is decided before shouldBegin.
    EXPECT_TRUE(s.calls().empty());
}

TEST(TextField, KeysEditAtTheCaret) {
    struct Case {
        const char* what;
        std::function<void(Application&)> keys;
        std::string text;
        size_t caret;
    } cases[] = {
        {"typing", [](Application& a) { a.typeText("Gate"); }, "Gate", 4},
        {"backspace takes a whole character",
         [](Application& a) {
             // In UTF-8 the é takes two bytes, and both have to go with one backspace or the text
             // would end in half a character.
             a.typeText("Café");
             a.pressKey(Key::Backspace);
         },
         "Caf", 3},
        {"backspace at the start does nothing",
         [](Application& a) {
             a.typeText("ab");
             a.pressKey(Key::Home);
             a.pressKey(Key::Backspace);
         },
         "ab", 0},
        {"typing after moving left",
         [](Application& a) {
             a.typeText("ac");
             a.pressKey(Key::Left);
             a.typeText("b");
         },
         "abc", 2},
        {"delete takes the character after",
         [](Application& a) {
             a.typeText("xéy");
             a.pressKey(Key::Home);
             a.pressKey(Key::Right);
             a.pressKey(Key::Delete);
         },
         "xy", 1},
        {"line breaks become spaces",
         [](Application& a) {
             // The pair \r\n counts as one break and gives one space, so the result has 18
             // characters and not 19.
             a.clipboard().setText("two\nlines\r\nand\rmore");
             a.pressKey(Key::Paste);
         },
         "two lines and more", 18},
        {"an empty clipboard pastes nothing", [](Application& a) { a.pressKey(Key::Paste); }, "", 0},
        {"return inserts nothing", [](Application& a) { a.pressKey(Key::Return); }, "", 0},
    };
    for (auto& c : cases) {
        FieldOnScreen s;
        s.tapField();
        c.keys(*s.platform.app);
        EXPECT_EQ(s.field->text(), c.text) << c.what;
        EXPECT_EQ(s.field->caret(), c.caret) << c.what;
    }
}

TEST(TextField, TheDelegateSeesEveryEditFirstAndTheReturnKey) {
    FieldOnScreen s;
    s.tapField();
    // Drops the entries from the start of editing, so that the list below holds edits only.
    s.calls();
    s.platform.app->typeText("ab");
    s.delegate->change = false;
    s.platform.app->typeText("c");
    s.platform.app->pressKey(Key::Backspace);
    s.platform.app->pressKey(Key::Return);
    EXPECT_EQ(s.field->text(), "ab");
    // The text typed in one call is one question. An insertion has length 0 at the caret, as in
    // 2+0 for 'c'; backspace at caret 2 asks to replace the one character at 1 with nothing. Both
    // refused edits are listed, though the text stays "ab".
    EXPECT_EQ(s.calls(),
              (std::vector<std::string>{"change 0+0 'ab'", "change 2+0 'c'", "change 1+1 ''", "shouldReturn"}));
    EXPECT_TRUE(s.field->editing());  // return alone does not end editing; a delegate may
}

TEST(TextField, ADelegateThatShortensTheTextWhileAskedGetsTheEditAtTheEndOfWhatItLeft) {
    FieldOnScreen s;
    s.tapField();
    s.platform.app->typeText("Tower ");
    // The edit was asked about at position 6, after "Tower ", but the delegate leaves an empty
    // text. The position has to be cut to the new end, 0, before "gate" goes in.
    s.delegate->whileAskedToChange = [](TextField& field) { field.setText(""); };
    EXPECT_NO_THROW(s.platform.app->typeText("gate"));
    EXPECT_EQ(s.field->text(), "gate");
    EXPECT_EQ(s.field->caret(), 4u);
    // With the caret at 4, backspace asks for the character at 3. Only one character is left
    // afterwards, so the range lies past the end and nothing may be removed.
    s.delegate->whileAskedToChange = [](TextField& field) { field.setText("T"); };
    EXPECT_NO_THROW(s.platform.app->pressKey(Key::Backspace));
    EXPECT_EQ(s.field->text(), "T");  // the character it was to take is gone already
}

TEST(TextField, TheClearButtonEmptiesTheFieldWhileEditing) {
    FieldOnScreen s;
    s.field->setText("Old name");
    EXPECT_FALSE(s.field->clearButtonShown());  // not while not editing
    s.tapField();
    ASSERT_TRUE(s.field->clearButtonShown());
    s.calls();
    s.delegate->clear = false;
    // Near the right end of the field, which spans x 18 to 298, where the clear button sits.
    s.platform.tap({285, 103});
    EXPECT_EQ(s.field->text(), "Old name");
    s.delegate->clear = true;
    s.platform.tap({285, 103});
    EXPECT_EQ(s.field->text(), "");
    // Editing goes on, but an empty field has nothing to clear, so the button goes away.
    EXPECT_FALSE(s.field->clearButtonShown());
    // Clearing has a question of its own: no change is asked about, and the tap on the button does
    // not end editing.
    EXPECT_EQ(s.calls(), (std::vector<std::string>{"shouldClear", "shouldClear"}));
}

TEST(TextField, MarkedTextWaitsAtTheCaretUntilCommitted) {
    FieldOnScreen s;
    s.tapField();
    s.platform.app->typeText("ab");
    // Puts the caret between a and b, so the marked text has to wait in the middle and not at the
    // end.
    s.platform.app->pressKey(Key::Left);
    s.platform.app->setMarkedText("ka", 2);
    EXPECT_EQ(s.field->text(), "ab");
    EXPECT_EQ(s.field->markedText(), "ka");
    // Replaces "ka" instead of adding to it. The second argument is 3 because か is one character
    // but three bytes in UTF-8.
    s.platform.app->setMarkedText("か", 3);
    s.platform.app->typeText("か");  // the input method commits
    EXPECT_EQ(s.field->text(), "aかb");
    EXPECT_EQ(s.field->markedText(), "");
    // A composition still open when editing ends is kept.
    s.platform.app->setMarkedText("ne", 2);
    // Ending the editing commits the open "ne" at the caret, behind the か.
    s.field->resignFirstResponder();
    EXPECT_EQ(s.field->text(), "aかneb");
    // An empty composition ends it with nothing inserted.
    s.tapField();
    s.platform.app->setMarkedText("x", 1);
    s.platform.app->setMarkedText("", 0);
    EXPECT_EQ(s.field->text(), "aかneb");
    EXPECT_EQ(s.field->markedText(), "");
}

TEST(TextField, TheCaretBlinksOnTheClockAndItsTimerStopsWhenEditingEnds) {
    FieldOnScreen s;
    EXPECT_EQ(s.platform.app->runLoop().nextDue(), std::nullopt);  // idle with no focus: no timers
    s.tapField();
    EXPECT_TRUE(s.field->caretShown());
    // The caret changes every 0.5 s. The waits add up to 0.49, 0.51, 0.98 and 1.02, just before
    // and just after the first two changes.
    struct Step {
        double wait;
        bool shown;
    } steps[] = {{0.49, true}, {0.02, false}, {0.47, false}, {0.04, true}};
    for (auto& step : steps) {
        s.platform.wait(step.wait);
        EXPECT_EQ(s.field->caretShown(), step.shown) << "at " << s.platform.app->now();
    }
    // Typing shows it solid again for a whole interval.
    s.platform.wait(0.5);
    EXPECT_FALSE(s.field->caretShown());
    // Typed at 1.52 s. On the old rhythm the next change would come at 2.0 s, so a caret still
    // shown at 2.01 s proves that the interval was started afresh.
    s.platform.app->typeText("a");
    EXPECT_TRUE(s.field->caretShown());
    s.platform.wait(0.49);
    EXPECT_TRUE(s.field->caretShown());

    // Each blink draws a frame; with the focus gone nothing is left to run or draw.
    unsigned frames = s.platform.app->compositor().framesDrawn();
    s.platform.wait(0.02);
    EXPECT_GT(s.platform.app->compositor().framesDrawn(), frames);
    // Taking the field out of the window has to end its focus and its timer too, or the run loop
    // would go on waking for a caret nobody sees.
    s.field->removeFromSuperview();
    EXPECT_FALSE(s.field->caretShown());
    EXPECT_EQ(s.platform.app->runLoop().nextDue(), std::nullopt);
    // Draws the removal itself first, so that a frame during the five seconds after it could come
    // only from a leftover timer.
    s.platform.app->present();
    frames = s.platform.app->compositor().framesDrawn();
    s.platform.wait(5);
    EXPECT_EQ(s.platform.app->compositor().framesDrawn(), frames);
}

TEST(TextField, DumpsItsTextAndState) {
    FieldOnScreen s;
    EXPECT_EQ(s.field->describeContent(), "text=\"\" placeholder=\"Enter Name:\"");
    s.tapField();
    s.platform.app->typeText("Keep");
    // The editing mark and the caret are added only while the field is being edited; the idle
    // field above shows neither.
    EXPECT_EQ(s.field->describeContent(), "text=\"Keep\" placeholder=\"Enter Name:\" editing caret=4");
}
