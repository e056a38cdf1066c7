#pragma once
// Hands links to the desktop's opener.
#include <string>

namespace zv {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void open(const std::string& url) = 0;
};

// Starts the opener (xdg-open) directly, without a shell, so the link cannot become a command. A
// thread of its own waits for each opener to end and collects it at once, so none is left behind
// as a zombie, however long the app runs; no process-wide signal setting is touched.
class DesktopUrlOpener final : public UrlOpener {
public:
    // `program`: a name looked up on PATH, or a path.
    explicit DesktopUrlOpener(std::string program = "xdg-open");
    void open(const std::string& url) override;

private:
    std::string program_;
};

}  // namespace zv
