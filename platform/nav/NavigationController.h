#pragma once
// The one stack of screens: the last one shows and fills the navigation view.
//
// Appearance callbacks follow each change of the top: the old top's viewWillDisappear and the new
// one's viewWillAppear before the views change, viewDidDisappear and viewDidAppear once the push
// slide has ended (at once when not animated). A controller taken off the stack keeps its
// navigationController() until the action that took it off has returned (the iteration's commit),
// so a screen that replaces itself can still reach the stack's view to add its transition.
#include <memory>
#include <vector>

#include "platform/nav/AfterTransition.h"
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
    // Keeps controllers that left the stack attached until the iteration's commit.
    void retire(std::vector<std::shared_ptr<ViewController>> leaving);
    void releaseRetired();

    std::vector<std::shared_ptr<ViewController>> stack_;
    std::vector<std::shared_ptr<ViewController>> retired_;
    std::shared_ptr<View> shown_;
    std::weak_ptr<ViewController> shownController_;
    std::shared_ptr<NavigationBar> bar_;
    bool barHidden_ = false;
    AfterTransition slide_;
};

}  // namespace zv
