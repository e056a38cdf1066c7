/*
 * Makes the main screen the stack's root and pushes the intro over it unanimated, so popping the
 * intro uncovers a screen already there. setWindow must have run first, since window_ is
 * dereferenced here.
 */
#include "ZarvelloAppDelegate.h"

#include "MainViewController.h"
#include "Startup.h"

void ZarvelloAppDelegate::applicationDidFinishLaunching(zv::Application& application) {
    setSView(zv::ViewController::create<Startup>(application));
    auto mainScreen = zv::ViewController::create<MainViewController>(application);
    setNavigationController(std::make_shared<zv::NavigationController>(application, mainScreen));
    navigationController_->setNavigationBarHidden(true);
    navigationController()->navigationBar().setBarStyle(zv::BarStyle::Black);
    navigationController_->pushViewController(sView_, false);
    window_->addSubview(navigationController_->view());
    window_->makeKeyAndVisible();
}
