#pragma once
// Hands links to the desktop's opener.
#include <string>

namespace zv {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void open(const std::string& url) = 0;
};

// Starts xdg-open directly, without a shell, so the link cannot become a command.
class DesktopUrlOpener final : public UrlOpener {
public:
    void open(const std::string& url) override;
};

}  // namespace zv
