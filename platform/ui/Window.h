#pragma once
// The one full-screen root view; the platform hosts its tree.
#include "platform/ui/View.h"

namespace zv {

class Window final : public View {
public:
    explicit Window(Rect frame) : View(frame) {}

    Window* window() override { return this; }
    ViewHost* viewHost() const { return host_; }
    void setViewHost(ViewHost* host) { host_ = host; }

    void makeKeyAndVisible();
    bool visible() const { return visible_; }
    std::string kind() const override { return "Window"; }

private:
    ViewHost* host_ = nullptr;
    bool visible_ = false;
};

}  // namespace zv
