#pragma once
// What an editable text view asks and tells the object that looks after it. Every question
// defaults to yes.
#include <string_view>

#include "platform/ui/TextFieldDelegate.h"

namespace zv {

class TextView;

class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(TextView&) { return true; }
    virtual void textViewDidBeginEditing(TextView&) {}
    virtual bool textViewShouldEndEditing(TextView&) { return true; }
    virtual void textViewDidEndEditing(TextView&) {}
    // Before each edit: `range` of the text gives way to `text`, which is "\n" for the return key,
    // the whole pasted text for a paste, and empty for a deletion.
    virtual bool textViewShouldChangeTextInRange(TextView&, TextRange range, std::string_view text) { return true; }
    virtual void textViewDidChange(TextView&) {}
};

}  // namespace zv
