#pragma once
// Scrolling text, editable or read-only. The text is laid out once for each text, font and width:
// in a window, what shows first at the first draw or question that needs it, and the rest a slice
// at a time on the run loop, the content size (and with it the scroll range and the indicator, which
// shows meanwhile) growing as it goes; out of a window, all at once. A frame draws only the lines in
// sight, so a text of megabytes opens at once and scrolls as lightly as a page.
//
// Read-only, web addresses, e-mail addresses and telephone numbers can become links. Editable, a
// tap makes it the first responder: editing begins, a caret blinks on the run loop's clock and
// keys go to it, the return key typing a line feed; every edit asks the delegate first. A selection
// shows shaded, in place of the caret. Editing ends when it resigns or leaves the window.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/LinkDetector.h"
#include "platform/core/Timer.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/LongTextLayout.h"
#include "platform/ui/EditableText.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextViewDelegate.h"

namespace zv {

class TextView : public ScrollView, public TextInputClient {
public:
    explicit TextView(Rect frame = {});
    // The layouts of a long text are freed a slice at a time on the run loop it was last shown on.
    ~TextView() override;

    const std::string& text() const { return editor_.text(); }
    // Scrolls back to the top.
    void setText(std::string text);
    void setFont(Font font);
    void setTextColor(Color color);
    // Turning editing off ends any editing under way.
    void setEditable(bool editable);
    bool editable() const { return editable_; }
    void setTextDelegate(std::weak_ptr<TextViewDelegate> delegate) { textDelegate_ = std::move(delegate); }

    bool editing() const { return isFirstResponder(); }
    // Byte offset of the caret in the text; the text's end when editing begins.
    size_t caret() const { return editor_.caret(); }
    TextRange selection() const { return editor_.selection(); }
    bool caretShown() const { return caretShown_; }
    const std::string& markedText() const { return editor_.marked(); }

    // Responder
    bool canBecomeFirstResponder() override;
    bool canResignFirstResponder() override;
    TextInputClient* textInputClient() override { return this; }

    // TextInputClient
    void insertText(std::string_view text) override;
    void pressKey(Key key) override;
    void setMarkedText(std::string_view text, int cursor) override;
    std::string selectedText() const override { return editor_.selectedText(); }
    std::string cutSelection() override;
    void setDetectsLinks(bool on);
    const std::vector<DetectedLink>& links();

    // Extra room below the text, for a view whose lower edge lies under something or off the screen;
    // the scroll indicator keeps above it too.
    void setBottomInset(double points);
    // Whether all of the text is laid out, so that the content size is final.
    bool laidOutWhole() const { return !layoutDirty_ && layout_.complete(); }

    void drawContent(cairo_t* cr, DrawContext& context) override;
    std::string kind() const override { return "TextView"; }
    std::string describeContent() const override;

    static constexpr double kInset = 8;  // between the view's edges and the text
    static constexpr double kBlinkInterval = 0.5;
    // Text laid out a slice at a time after what shows first: a few milliseconds of pango's work,
    // with time for a frame and the visitor's touches between two slices.
    static constexpr size_t kSliceBytes = 8 * 1024;
    static constexpr double kSliceInterval = 1.0 / 120;
    static constexpr size_t kLayoutsFreedPerSlice = 400;

protected:
    void layoutContentIfNeeded() override;
    void didTap(const Touch& touch) override;
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;

private:
    const DetectedLink* linkAt(Point content);
    TextViewDelegate* textDelegate() const { return textDelegate_.lock().get(); }
    // After the text changed: lays it out again, keeps the caret in sight, tells the delegate.
    void didEdit();
    // After the caret or the selection moved.
    void caretMoved();
    // The caret's line, `lines` up or down, at the caret's x.
    size_t caretOnLine(int lines);
    Rect caretRect();
    void scrollCaretIntoView();
    void showCaretSolid();
    void blink();
    void drawSelection(cairo_t* cr, TextRange range);
    // The content size from what is laid out so far.
    void updateContentSize();
    void layOutSlice();

    EditableText editor_;
    Font font_ = Font::system(17);
    Color color_ = Color::black();
    bool editable_ = true;
    std::weak_ptr<TextViewDelegate> textDelegate_;
    bool caretShown_ = false;
    Timer blink_;
    bool detectLinks_ = false;
    std::vector<DetectedLink> links_;
    LongTextLayout layout_;
    Timer slices_;
    // The run loop (and its host) the text was last laid out on; `loopAlive_` expires with it.
    ViewHost* loopHost_ = nullptr;
    std::weak_ptr<void> loopAlive_;
    bool layoutDirty_ = true;
    double laidOutWidth_ = -1;
};

}  // namespace zv
