#include "platform/hosts/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace zv {

Letterbox Letterbox::fit(Size screen, int width, int height) {
    Letterbox box;
    box.screen = screen;
    width = std::max(width, 1);
    height = std::max(height, 1);
    box.scale = std::min(width / screen.width, height / screen.height);
    // Rounded up as the compositor sizes its framebuffer, so at the framebuffer's own scale every
    // pixel lands on one.
    box.width = std::min(width, static_cast<int>(std::ceil(screen.width * box.scale - 1e-6)));
    box.height = std::min(height, static_cast<int>(std::ceil(screen.height * box.scale - 1e-6)));
    box.x = (width - box.width) / 2;
    box.y = (height - box.height) / 2;
    return box;
}

}  // namespace zv
