#include "platform/web/StyleElement.h"

namespace zv {

StyleElement::StyleElement(const std::shared_ptr<litehtml::document>& doc, std::function<bool(std::string_view)> accept)
    : el_style(doc), accept_(std::move(accept)) {}

bool StyleElement::appendChild(const ptr& el) {
    if (el) texts_.push_back(el);
    return el_style::appendChild(el);
}

void StyleElement::parse_attributes() {
    // The text the base class hands on as the sheet, gathered the same way.
    litehtml::tstring text;
    for (const auto& el : texts_) el->get_text(text);
    if (accept_(text)) el_style::parse_attributes();
}

}  // namespace zv
