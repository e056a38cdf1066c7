#pragma once
// A page's <style> element whose text is handed to a check before the layout engine parses it:
// a sheet the check refuses is not used, and the rest of the page is.
#include <litehtml/litehtml.h>
// After the header above, which it needs first.
#include <litehtml/el_style.h>

#include <functional>
#include <string_view>
#include <vector>

namespace zv {

class StyleElement final : public litehtml::el_style {
public:
    // `accept` sees the element's whole text and says whether it may be parsed.
    StyleElement(const std::shared_ptr<litehtml::document>& doc, std::function<bool(std::string_view)> accept);

    void parse_attributes() override;
    bool appendChild(const ptr& el) override;

private:
    std::function<bool(std::string_view)> accept_;
    // The base class keeps its text children to itself; these are the same ones.
    std::vector<ptr> texts_;
};

}  // namespace zv
