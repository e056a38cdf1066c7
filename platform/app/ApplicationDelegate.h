#pragma once
// The app's side of start-up: the platform makes the window, hands it over, then says it launched.
#include <memory>

namespace zv {

class Application;
class Window;

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual void setWindow(std::shared_ptr<Window> window) = 0;
    virtual void applicationDidFinishLaunching(Application& application) = 0;
};

}  // namespace zv
