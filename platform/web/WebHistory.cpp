/*
 * Keeps a list of pages and an index into it that, once set, stays within the list.
 */
#include "platform/web/WebHistory.h"

namespace zv {

void WebHistory::pushed(std::filesystem::path page) {
    // With pages A, B, C and index 0, pushing D leaves A, D and index 1.
    if (current_) pages_.resize(*current_ + 1);
    pages_.push_back(std::move(page));
    current_ = pages_.size() - 1;
}

void WebHistory::movedTo(std::size_t index) {
    if (index < pages_.size()) current_ = index;
}

std::optional<std::size_t> WebHistory::backIndex() const {
    if (!canGoBack()) return std::nullopt;
    return *current_ - 1;
}

std::optional<std::size_t> WebHistory::forwardIndex() const {
    if (!canGoForward()) return std::nullopt;
    return *current_ + 1;
}

}  // namespace zv
