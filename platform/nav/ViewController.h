#pragma once
// One screen: it owns a root view, built on first need.
//
// A controller may present another modally: the presented screen covers the whole window above
// the navigation view (and above earlier presentations), sliding up from the bottom when animated,
// until it is dismissed, which slides it down again and shows what lay below. The presenter keeps
// the presented controller alive until then; the log writes "present CLASS" and "dismiss CLASS".
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace zv {

class Application;
class NavigationController;
class PresentationSlot;

class ViewController : public std::enable_shared_from_this<ViewController> {
public:
    explicit ViewController(Application& app) : app_(app) {}
    virtual ~ViewController();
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
    // Around each change of what shows: "will" before the views change, "did" once any slide has
    // ended (at once when not animated).
    virtual void viewWillAppear(bool animated) {}
    virtual void viewDidAppear(bool animated) {}
    virtual void viewWillDisappear(bool animated) {}
    virtual void viewDidDisappear(bool animated) {}
    virtual void viewDidUnload() {}
    virtual void didReceiveMemoryWarning() {}

    // Modal presentation. A controller presents one at a time, and one controller is presented at
    // most once: a second request is refused with a log line. The presented one may present in turn.
    void presentModalViewController(std::shared_ptr<ViewController> controller, bool animated);
    // Dismisses what this controller presents, with everything presented above it (only the top
    // one slides). Called on a presented controller that presents nothing, its presenter does it.
    void dismissModalViewControllerAnimated(bool animated);
    ViewController* modalViewController() const { return presented_.get(); }
    ViewController* presentingViewController() const { return presenting_; }
    // Words added after the class name in the "present" log line ("present ImagePicker camera").
    virtual std::string presentationLogDetail() const { return {}; }

    NavigationController* navigationController() const { return navigation_; }
    Application& app() const { return app_; }
    // The dynamic class name, for the event log.
    std::string className() const;

protected:
    void setView(std::shared_ptr<View> view) { view_ = std::move(view); }

private:
    friend class NavigationController;
    // Ends this controller's own presentation (it is the presented one).
    void endPresentation(bool animated);

    Application& app_;
    std::shared_ptr<View> view_;
    NavigationController* navigation_ = nullptr;
    std::shared_ptr<ViewController> presented_;
    ViewController* presenting_ = nullptr;
    std::shared_ptr<PresentationSlot> slot_;  // while presented
};

}  // namespace zv
