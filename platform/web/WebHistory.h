#pragma once
// The back and forward list of a web view: the pages that have loaded, and where it stands.
// Only a finished load changes it, so a failed or refused one leaves it as it was.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <vector>

namespace zv {

class WebHistory {
public:
    // A new page loaded from a link or a request: pages ahead of the current one are dropped.
    void pushed(std::filesystem::path page);
    // A back or forward load of the entry at `index` finished: it becomes the current one.
    void movedTo(std::size_t index);

    bool canGoBack() const { return current_ && *current_ > 0; }
    bool canGoForward() const { return current_ && *current_ + 1 < pages_.size(); }
    // The entries a step back or forward, when there is one.
    std::optional<std::size_t> backIndex() const;
    std::optional<std::size_t> forwardIndex() const;

    const std::vector<std::filesystem::path>& pages() const { return pages_; }
    std::optional<std::size_t> current() const { return current_; }

private:
    std::vector<std::filesystem::path> pages_;
    std::optional<std::size_t> current_;
};

}  // namespace zv
