#pragma once
// A page's <style> element whose text goes through a check before the layout engine parses it:
// the check may change the text, or refuse it, and then the sheet is not used (the rest of the page is).
#include <litehtml/litehtml.h>
// After the header above, which it needs first.
#include <litehtml/el_style.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

class StyleElement final : public litehtml::el_style {
public:
    using Check = std::function<std::optional<std::string>(std::string_view)>;
    // `check` takes the element's whole text and gives what may be parsed, or nothing.
    StyleElement(const std::shared_ptr<litehtml::document>& doc, Check check);

    void parse_attributes() override;
    bool appendChild(const ptr& el) override;

private:
    Check check_;
    // The base class keeps its text children to itself; these are the same ones.
    std::vector<ptr> texts_;
};

}  // namespace zv
