#include "platform/web/StyleElement.h"

namespace zv {

StyleElement::StyleElement(const std::shared_ptr<litehtml::document>& doc, Check check)
    : el_style(doc), check_(std::move(check)) {}

bool StyleElement::appendChild(const ptr& el) {
    if (el) texts_.push_back(el);
    return el_style::appendChild(el);
}

void StyleElement::parse_attributes() {
    // The text the base class would hand on as the sheet, gathered the same way.
    litehtml::tstring text;
    for (const auto& el : texts_) el->get_text(text);
    // As the base class would hand it on, but checked.
    if (auto usable = check_(text)) get_document()->add_stylesheet(usable->c_str(), nullptr, get_attr("media"));
}

}  // namespace zv
