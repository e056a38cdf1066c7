#pragma once
// Keyboard input goes to the one view that has the focus (the window's first responder), through
// the text input it offers.
#include <string_view>

namespace zv {

enum class Key { Return, Backspace, Tab, Escape, Left, Right, Up, Down, Delete, Home, End, Paste };

class TextInputClient {
public:
    virtual ~TextInputClient() = default;
    // Typed or pasted text (UTF-8); it replaces any marked text.
    virtual void insertText(std::string_view text) = 0;
    // Paste arrives as insertText(); every other key comes here.
    virtual void pressKey(Key key) = 0;
    // An input method's composition in progress, shown marked in place of the text it will become;
    // `cursor` is a byte offset into it. Empty text ends the composition with nothing inserted.
    virtual void setMarkedText(std::string_view text, int cursor) {}
};

// The name scripts use for a key ("Return", "Paste", ...).
bool keyNamed(std::string_view name, Key& key);

}  // namespace zv
