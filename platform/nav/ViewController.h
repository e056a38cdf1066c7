#pragma once
// One screen: it owns a root view, built on first need.
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace zv {

class Application;
class NavigationController;

class ViewController : public std::enable_shared_from_this<ViewController> {
public:
    explicit ViewController(Application& app) : app_(app) {}
    virtual ~ViewController() = default;
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    // Made in two steps, as on the phone: construction, then init(), which may refuse.
    template <class T, class... Args>
    static std::shared_ptr<T> create(Application& app, Args&&... args) {
        auto controller = std::make_shared<T>(app, std::forward<Args>(args)...);
        if (!controller->init()) return nullptr;
        return controller;
    }
    virtual bool init() { return true; }

    // Loads the view on first call: loadView(), then viewDidLoad().
    std::shared_ptr<View> view();
    bool isViewLoaded() const { return view_ != nullptr; }

    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) {}
    virtual void viewDidAppear(bool animated) {}
    virtual void viewWillDisappear(bool animated) {}
    virtual void viewDidUnload() {}
    virtual void didReceiveMemoryWarning() {}

    NavigationController* navigationController() const { return navigation_; }
    Application& app() const { return app_; }
    // The dynamic class name, for the event log.
    std::string className() const;

protected:
    void setView(std::shared_ptr<View> view) { view_ = std::move(view); }

private:
    friend class NavigationController;
    Application& app_;
    std::shared_ptr<View> view_;
    NavigationController* navigation_ = nullptr;
};

}  // namespace zv
