#pragma once
// The system clipboard, as text: where a paste takes its text from. Hosts provide one (the window
// host the desktop's); MemoryClipboard keeps its text in memory, for tests and the headless host.
#include <optional>
#include <string>

namespace zv {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // The text on the clipboard; nothing when it holds no text.
    virtual std::optional<std::string> text() const = 0;
    virtual void setText(const std::string& text) = 0;
};

class MemoryClipboard final : public Clipboard {
public:
    MemoryClipboard() = default;
    explicit MemoryClipboard(std::string text) : text_(std::move(text)) {}
    std::optional<std::string> text() const override { return text_; }
    void setText(const std::string& text) override { text_ = text; }

private:
    std::optional<std::string> text_;
};

}  // namespace zv
