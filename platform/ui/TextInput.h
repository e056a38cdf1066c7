#pragma once
// Keyboard input goes to the one view that has the focus.
#include <string_view>

namespace zv {

enum class Key { Return, Backspace, Tab, Escape, Left, Right, Up, Down, Delete, Home, End };

class TextInputClient {
public:
    virtual ~TextInputClient() = default;
    virtual void insertText(std::string_view text) = 0;
    virtual void pressKey(Key key) = 0;
};

bool keyNamed(std::string_view name, Key& key);

}  // namespace zv
