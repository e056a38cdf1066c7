#pragma once
// The hub: a photo area that opens the gallery, six menu buttons under a frame image,
// and the panels it lays over itself.
#include <memory>
#include <string>
#include <vector>

#include "platform/nav/NavigationController.h"
#include "platform/nav/ViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

class MainViewController final : public zv::ViewController {
public:
    using ViewController::ViewController;

    bool init() override;
    void viewDidLoad() override;
    void viewDidUnload() override {}

    void desAction(zv::Control& sender);
    void backAction(zv::Control& sender);

    void playSound();
    void playSound1();
    void playSound2();

    // Every return to the main screen: a fresh one pushed over the returning screen.
    // The screens below it are never shown again, so they are dropped to keep the stack bounded.
    static std::shared_ptr<MainViewController> pushFresh(zv::NavigationController& navigation);

    // Fields shared with the panels.
    std::shared_ptr<zv::Button> galaryButton, desButton, layOutButton, mapButton, cameraRoll, albumButton, guideButton;
    std::shared_ptr<zv::ImageView> backgroundView;
    int i = 0;
    std::shared_ptr<zv::View> desView, mapView, tempView, photoView;
    std::shared_ptr<zv::Button> googlebutton1, googlebutton2;
    std::string textFromFile;
    std::vector<std::string> listitems;
    int actCount = 0;
    int imageIndex = 0;

private:
    std::shared_ptr<zv::Button> menuButton(zv::Rect frame, const char* normal, const char* highlighted);
};
