/*
 * Shares ownership of the window, the navigation stack and the intro screen. The window arrives
 * through setWindow, and applicationDidFinishLaunching then creates the other two and attaches the
 * stack's view to it.
 */
#pragma once
// Start-up: builds the one navigation stack with the intro screen over the main screen.
#include <memory>

#include "platform/app/ApplicationDelegate.h"
#include "platform/nav/NavigationController.h"
#include "platform/ui/Window.h"

class ZarvelloAppDelegate final : public zv::ApplicationDelegate {
public:
    void setWindow(std::shared_ptr<zv::Window> window) override { window_ = std::move(window); }
    const std::shared_ptr<zv::Window>& window() const { return window_; }
    // Null until launch has run, or a controller has been set by hand.
    const std::shared_ptr<zv::NavigationController>& navigationController() const { return navigationController_; }
    void setNavigationController(std::shared_ptr<zv::NavigationController> controller) {
        navigationController_ = std::move(controller);
    }
    const std::shared_ptr<zv::ViewController>& sView() const { return sView_; }
    void setSView(std::shared_ptr<zv::ViewController> controller) { sView_ = std::move(controller); }

    void applicationDidFinishLaunching(zv::Application& application) override;

private:
    std::shared_ptr<zv::Window> window_;
    std::shared_ptr<zv::NavigationController> navigationController_;
    // This reference keeps the intro screen alive after it is popped off the stack.
    std::shared_ptr<zv::ViewController> sView_;
};
