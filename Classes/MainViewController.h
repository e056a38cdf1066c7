#pragma once
// The hub: a photo area that opens the gallery, six menu buttons under a frame image,
// and the panels it lays over itself.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/map/MapView.h"
#include "platform/nav/NavigationController.h"
#include "platform/nav/ViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

// The map's delegate for the site map panel, answering none of its calls.
class MainViewController final : public zv::ViewController, public zv::MapViewDelegate {
public:
    using ViewController::ViewController;

    bool init() override;
    void viewDidLoad() override;
    void viewDidUnload() override {}

    void desAction(zv::Control& sender);
    void backAction(zv::Control& sender);
    void mapAction(zv::Control& sender);
    void googlebutton1Action(zv::Control& sender);
    void googlebutton2Action(zv::Control& sender);
    // The gallery: opens on the photograph `imageIndex`, steps either way, wrapping at the ends.
    void gallaryAction(zv::Control& sender);
    void bckAction(zv::Control& sender);
    void fwdAction(zv::Control& sender);
    // Opens the layout screen: a plain push, the pause, the sound, a reveal from the right.
    void layoutAction(zv::Control& sender);
    // Opens the favourites album: a plain push, the pause, the sound, a reveal from the right.
    void albumAction(zv::Control& sender);
    // Opens the capture screen: the platform's animated push, the pause, the sound; no transition.
    void cameraAction(zv::Control& sender);
    // Opens the guide pages: a plain push, the pause, the sound, a transition.
    void guideAction(zv::Control& sender);

    void playSound();
    void playSound1();
    void playSound2();

    // Every return to the main screen: a fresh one pushed over the returning screen.
    // The screens below it are never shown again, so they are dropped to keep the stack bounded;
    // the stack lets go of them once the returning action has returned, so that action can still
    // reach navigationController() for its pause, sound and transition.
    static std::shared_ptr<MainViewController> pushFresh(zv::NavigationController& navigation);
    // How the favourites album, the guide and the layout screen go back: a fresh main screen over
    // `screen`, the pause, the screen's own sound, then a reveal from the left over one second.
    static void returnFrom(zv::ViewController& screen, const std::function<void()>& playSound);

    // For tests and benchmarks: `i`, `imageIndex`, `listitems` and `actCount`, `desView` and `photoView`.
    int openPanel() const { return i; }
    int galleryIndex() const { return imageIndex; }
    const std::vector<std::string>& listEntries() const { return listitems; }
    int listCount() const { return actCount; }
    const std::shared_ptr<zv::View>& descriptionPanel() const { return desView; }
    const std::shared_ptr<zv::View>& galleryPhoto() const { return photoView; }

private:
    // Fields shared with the panels.
    std::shared_ptr<zv::Button> galaryButton, desButton, layOutButton, mapButton, cameraRoll, albumButton, guideButton;
    std::shared_ptr<zv::ImageView> backgroundView;
    int i = 0;
    std::shared_ptr<zv::View> desView, mapView, tempView, photoView;
    std::shared_ptr<zv::MapView> myMapView;
    std::shared_ptr<zv::Button> googlebutton1, googlebutton2;
    std::string textFromFile;
    std::vector<std::string> listitems;
    int actCount = 0;
    int imageIndex = 0;

    std::shared_ptr<zv::Button> menuButton(zv::Rect frame, const char* normal, const char* highlighted);
    std::shared_ptr<zv::Button> mapTypeButton(zv::Rect frame, const char* image,
                                              void (MainViewController::*action)(zv::Control&));
    zv::Coordinate siteCoordinate();
    // images.txt into textFromFile, listitems and actCount; an empty list when it is missing.
    void readGalleryList();
    // The photograph `imageIndex` as photoView's background; none when the entry names no picture.
    void showPhotograph();
    // The photograph the gallery will open on, decoded ahead.
    void prefetchGalleryPhotograph();
    // Wraps to the other end after a step of `delta`; an empty list stays at 0.
    void stepGallery(int delta, zv::TransitionSubtype subtype);
};
