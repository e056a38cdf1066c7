#include "platform/ui/Window.h"

namespace zv {

void Window::makeKeyAndVisible() {
    visible_ = true;
    setNeedsDisplay();
}

}  // namespace zv
