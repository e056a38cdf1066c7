#pragma once
// One line of editable text. A tap makes it the first responder: editing begins, a caret blinks
// on the run loop's clock (half a second on, half off, solid again after each edit) and keys go
// to it; editing ends when it resigns or leaves the window, and the caret's timer stops with it.
// Line breaks in typed or pasted text become spaces. An input method's composition shows
// underlined at the caret until it is committed; a selection shows shaded, in place of the caret.
#include <memory>
#include <string>

#include "platform/core/Timer.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/Control.h"
#include "platform/ui/EditableText.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/TextInput.h"

namespace zv {

enum class TextFieldViewMode { Never = 0, WhileEditing = 1, UnlessEditing = 2, Always = 3 };

class TextField final : public Control, public TextInputClient {
public:
    static constexpr double kBlinkInterval = 0.5;
    static constexpr double kClearButtonSize = 19;

    explicit TextField(Rect frame = {});

    const std::string& text() const { return editor_.text(); }
    void setText(std::string text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string placeholder);
    void setFont(Font font);
    void setTextColor(Color color);
    void setTextAlignment(TextAlignment alignment);
    void setClearButtonMode(TextFieldViewMode mode);
    void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { delegate_ = std::move(delegate); }

    bool editing() const { return isFirstResponder(); }
    // Byte offset of the caret in the text; the text's end when editing begins.
    size_t caret() const { return editor_.caret(); }
    TextRange selection() const { return editor_.selection(); }
    bool caretShown() const { return caretShown_; }
    const std::string& markedText() const { return editor_.marked(); }
    bool clearButtonShown() const;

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

    void touchEnded(const Touch& touch) override;
    void drawContent(cairo_t* cr, DrawContext& context) override;
    std::string kind() const override { return "TextField"; }
    std::string describeContent() const override;

protected:
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;

private:
    TextFieldDelegate* delegate() const;
    Rect textRect() const;
    Rect clearButtonRect() const;
    void showCaretSolid();
    void drawSelection(cairo_t* cr, TextRange range, double x, double y, double height);
    void blink();

    EditableText editor_;
    std::string placeholder_;
    Font font_ = Font::system(17);
    Color color_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Left;
    TextFieldViewMode clearMode_ = TextFieldViewMode::Never;
    std::weak_ptr<TextFieldDelegate> delegate_;
    bool caretShown_ = false;
    double scroll_ = 0;  // points the text is moved left so the caret stays in sight
    Timer blink_;
    TextLayout layout_;
};

}  // namespace zv
