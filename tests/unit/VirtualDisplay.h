#pragma once
// A display for tests that open a window: a private Xvfb server when there is one (its own free
// display number, so parallel tests do not meet), else SDL's dummy video driver. Puts the
// environment back when it goes.
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace zvtest {

class VirtualDisplay {
public:
    enum class Kind { Xvfb, Dummy };
    // `screen` as Xvfb takes it ("1280x1024x24"; empty: its default) at `dpi` dots per inch (0: its
    // default).
    explicit VirtualDisplay(Kind wanted = Kind::Xvfb, const std::string& screen = {}, int dpi = 0);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    Kind kind() const { return kind_; }
    // The X display's name (":5"), empty for the dummy driver.
    const std::string& name() const { return display_; }

private:
    void setEnv(const char* name, const std::string& value);

    Kind kind_ = Kind::Dummy;
    pid_t server_ = 0;
    std::string display_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace zvtest
