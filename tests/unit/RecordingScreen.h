#pragma once
// A screen for navigation tests: a full-screen view of one colour with a button in its middle,
// and a shared list where it writes its appearance callbacks ("Top didAppear animated").
#include <memory>
#include <string>
#include <vector>

#include "platform/nav/ViewController.h"
#include "platform/ui/Button.h"

namespace zvtest {

using Events = std::vector<std::string>;

class RecordingScreen : public zv::ViewController {
public:
    RecordingScreen(zv::Application& app, std::string name, zv::Color color, std::shared_ptr<Events> events)
        : ViewController(app), name_(std::move(name)), color_(color), events_(std::move(events)) {}

    void viewDidLoad() override {
        view()->setBackgroundColor(color_);
        button = std::make_shared<zv::Button>(zv::Rect{110, 220, 100, 40});
        button->setName(name_ + "Button");
        button->addTarget([this](zv::Control&) { ++taps; }, zv::kTouchUpInside);
        view()->addSubview(button);
    }
    void viewWillAppear(bool animated) override { note("willAppear", animated); }
    void viewDidAppear(bool animated) override { note("didAppear", animated); }
    void viewWillDisappear(bool animated) override { note("willDisappear", animated); }
    void viewDidDisappear(bool animated) override { note("didDisappear", animated); }
    std::string presentationLogDetail() const override { return detail; }

    std::shared_ptr<zv::Button> button;
    int taps = 0;
    std::string detail;

private:
    void note(const char* what, bool animated) {
        events_->push_back(name_ + " " + what + (animated ? " animated" : " plain"));
    }
    std::string name_;
    zv::Color color_;
    std::shared_ptr<Events> events_;
};

}  // namespace zvtest
