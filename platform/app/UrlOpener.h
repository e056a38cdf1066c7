#pragma once
// Hands links to the desktop's opener.
#include <sys/types.h>

#include <string>
#include <vector>

namespace zv {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void open(const std::string& url) = 0;
};

// Starts xdg-open directly, without a shell, so the link cannot become a command.
class DesktopUrlOpener final : public UrlOpener {
public:
    ~DesktopUrlOpener() override;
    void open(const std::string& url) override;

private:
    // Finished openers are collected here rather than through a process-wide signal setting.
    void reap();
    std::vector<pid_t> children_;
};

}  // namespace zv
