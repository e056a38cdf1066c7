#pragma once
// What a text field asks and tells the object that looks after it. Every question defaults to yes.
#include <cstddef>
#include <string_view>

namespace zv {

class TextField;

// A run of the field's text, in bytes of its UTF-8.
struct TextRange {
    size_t location = 0;
    size_t length = 0;
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) {}
    virtual bool textFieldShouldEndEditing(TextField&) { return true; }
    virtual void textFieldDidEndEditing(TextField&) {}
    // Before each edit: `range` of the text gives way to `replacement` (empty for a deletion).
    virtual bool textFieldShouldChangeCharacters(TextField&, TextRange range, std::string_view replacement) {
        return true;
    }
    virtual bool textFieldShouldClear(TextField&) { return true; }
    // The return key; the field does nothing more by itself (a delegate ends editing if it wants).
    virtual bool textFieldShouldReturn(TextField&) { return true; }
};

}  // namespace zv
