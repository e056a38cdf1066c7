#pragma once
// The intro screen: the site's picture, a looping emblem and the agree button.
#include "platform/nav/ViewController.h"
#include "platform/ui/Control.h"

class Startup final : public zv::ViewController {
public:
    using ViewController::ViewController;

    bool init() override;
    void action(zv::Control& sender);
    void playSound();
    void playSound1();

    void viewWillAppear(bool) override {}
    void viewDidUnload() override {}
};
