#pragma once
// The one stack of screens: the last one shows and fills the navigation view.
#include <memory>
#include <vector>

#include "platform/nav/NavigationBar.h"
#include "platform/nav/ViewController.h"

namespace zv {

class NavigationController final : public ViewController {
public:
    NavigationController(Application& app, std::shared_ptr<ViewController> root);
    ~NavigationController() override;

    void loadView() override;

    void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
    std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
    // Replaces the stack without animation; the new top shows.
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers);
    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
    ViewController* topViewController() const { return stack_.empty() ? nullptr : stack_.back().get(); }

    void setNavigationBarHidden(bool hidden);
    bool navigationBarHidden() const { return barHidden_; }
    NavigationBar& navigationBar();

private:
    void showTop(bool animated, bool forward);
    void layoutTop();

    std::vector<std::shared_ptr<ViewController>> stack_;
    std::shared_ptr<View> shown_;
    std::shared_ptr<NavigationBar> bar_;
    bool barHidden_ = false;
};

}  // namespace zv
