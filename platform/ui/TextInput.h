#pragma once
// Keyboard input goes to the one view that has the focus (the window's first responder), through
// the text input it offers.
#include <string>
#include <string_view>

namespace zv {

// The Select... keys are the shifted moves: they move the caret and keep the selection's other end.
enum class Key {
    Return,
    Backspace,
    Tab,
    Escape,
    Left,
    Right,
    Up,
    Down,
    Delete,
    Home,
    End,
    Paste,
    SelectLeft,
    SelectRight,
    SelectUp,
    SelectDown,
    SelectHome,
    SelectEnd,
    SelectAll,
    Copy,
    Cut
};

class TextInputClient {
public:
    virtual ~TextInputClient() = default;
    // Typed or pasted text (UTF-8); it replaces any marked text and the selection.
    virtual void insertText(std::string_view text) = 0;
    // Paste arrives as insertText(), copy and cut through the two calls below; every other key
    // comes here.
    virtual void pressKey(Key key) = 0;
    // An input method's composition in progress, shown marked in place of the text it will become;
    // `cursor` is a byte offset into it. Empty text ends the composition with nothing inserted.
    virtual void setMarkedText(std::string_view text, int cursor) {}
    // The selected text, for a copy; empty when nothing is selected.
    virtual std::string selectedText() const { return {}; }
    // Takes the selection out, as a cut does: what went, empty when nothing did.
    virtual std::string cutSelection() { return {}; }
};

// The name scripts use for a key ("Return", "Paste", "Shift+Left", ...).
bool keyNamed(std::string_view name, Key& key);

}  // namespace zv
