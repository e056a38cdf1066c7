/*
 * Builds the main menu and runs what it opens. The description, map and gallery are views laid
 * over the menu, and each opener sets i so that backAction knows which one to take off. The
 * layout, camera, album and guide screens are pushed on the navigation stack instead, and
 * returnFrom leaves a screen by putting a fresh main screen in place of the whole stack. The
 * gallery and the map share textFromFile, listitems and actCount, so each reads its own file again
 * before it uses them.
 */
#include "MainViewController.h"

#include <cmath>

#include "AlbumViewController.h"
#include "CameraViewController.h"
#include "GuideViewController.h"
#include "OverViewController.h"
#include "QuorinMapAnnotation.h"
#include "platform/app/Application.h"
#include "platform/core/FloatValue.h"
#include "platform/core/StringSplit.h"
#include "platform/core/TextFile.h"
#include "platform/ui/TextView.h"

using namespace zv;

// A null picture name gives a button without that picture, which still takes touches. The click is
// tied to the touch going down and the caller adds the action for the touch ending inside, so a
// finger that slides off is heard but opens nothing. The button is already in the view on return,
// so the order of calls is also the stacking order.
std::shared_ptr<Button> MainViewController::menuButton(Rect frame, const char* normal, const char* highlighted) {
    PictureBundle& bundle = app().bundle();
    auto button = Button::custom(frame, normal ? bundle.imageNamed(normal) : nullptr,
                                 highlighted ? bundle.imageNamed(highlighted) : nullptr);
    button->addTarget(this, &MainViewController::playSound1, kTouchDown);
    view()->addSubview(button);
    return button;
}

bool MainViewController::init() {
    if (!ViewController::init()) return false;
    // The menu's pictures, decoded off the loop while the screen before it shows, with the description
    // panel's, the first a visitor is likely to open: one set, so that the large backgrounds of both
    // start first.
    bool camera = app().isSourceTypeAvailable(ImageSource::Camera);
    // The camera or snapshot pair is chosen by the same test as in viewDidLoad; if the two
    // differed, the wrong pair would be decoded ahead.
    app().bundle().prefetchImages({"background_screen.png", "gallery_btn.png", "History_btn1.png", "History_btn2.png",
                                   "Layout_btn1.png", "Layout_btn2.png", "Location_btn1.png", "Location_btn2.png",
                                   camera ? "camera_btn1.png" : "snapshot_btn1.png",
                                   camera ? "camera_btn2.png" : "snapshot_btn2.png", "Favourites_btn1.png",
                                   "Favourites_btn2.png", "Guide_btn1.png", "Guide_btn2.png",
                                   "background_description.png", "background_description_cut.png", "back_btn1.png",
                                   "back_btn2.png"});
    return true;
}

void MainViewController::viewDidLoad() {
    PictureBundle& bundle = app().bundle();

    // No pictures of its own: this is a touch area over the gallery part of the background, from y
    // 58 down to 278, with the caption image added later at y 230.
    galaryButton = menuButton({0, 58, 320, 220}, nullptr, nullptr);
    galaryButton->setName("galaryButton");
    galaryButton->addTarget(this, &MainViewController::gallaryAction, kTouchUpInside);
    // Set before prefetchGalleryPhotograph below, which uses it to pick the photograph to decode.
    // Later visits to the gallery on this same screen resume at the index last shown.
    imageIndex = 0;

    desButton = menuButton({0, 290, 160, 58}, "History_btn1.png", "History_btn2.png");
    desButton->setName("desButton");
    desButton->addTarget(this, &MainViewController::desAction, kTouchUpInside);

    layOutButton = menuButton({160, 290, 160, 58}, "Layout_btn1.png", "Layout_btn2.png");
    layOutButton->setName("layOutButton");
    layOutButton->addTarget(this, &MainViewController::layoutAction, kTouchUpInside);

    mapButton = menuButton({160, 348, 160, 58}, "Location_btn1.png", "Location_btn2.png");
    mapButton->setName("mapButton");
    mapButton->addTarget(this, &MainViewController::mapAction, kTouchUpInside);

    bool camera = app().isSourceTypeAvailable(ImageSource::Camera);
    // Only the pictures depend on whether there is a camera; the button leads to the camera screen
    // either way.
    cameraRoll = menuButton({0, 348, 160, 58}, camera ? "camera_btn1.png" : "snapshot_btn1.png",
                            camera ? "camera_btn2.png" : "snapshot_btn2.png");
    cameraRoll->setName("cameraRoll");
    cameraRoll->addTarget(this, &MainViewController::cameraAction, kTouchUpInside);

    albumButton = menuButton({0, 406, 160, 58}, "Favourites_btn1.png", "Favourites_btn2.png");
    albumButton->setName("albumButton");
    albumButton->addTarget(this, &MainViewController::albumAction, kTouchUpInside);

    guideButton = menuButton({160, 406, 160, 58}, "Guide_btn1.png", "Guide_btn2.png");
    guideButton->setName("guideButton");
    guideButton->addTarget(this, &MainViewController::guideAction, kTouchUpInside);

    backgroundView = std::make_shared<ImageView>(bundle.imageNamed("background_screen.png"));
    backgroundView->setFrame({0, 0, 320, 480});
    // Added after the buttons and as large as the screen, so it has to let touches through to
    // them. The field is shared: opening a panel points backgroundView at that panel's image
    // instead of this one.
    backgroundView->setUserInteractionEnabled(false);
    backgroundView->setName("backgroundView");
    view()->addSubview(backgroundView);

    auto caption = std::make_shared<ImageView>(bundle.imageNamed("gallery_btn.png"));
    caption->setFrame({80, 230, 180, 25});
    caption->setUserInteractionEnabled(false);
    caption->setName("galleryCaption");
    view()->addSubview(caption);

    // Every other panel's and screen's pictures (the plan too), so that each first opening finds its
    // pictures decoded.
    bundle.prefetchImages({"googlebtn1.png", "googlebtn2.png", "satillitebtn1.png", "satillitebtn2.png",
                           "background_gallery.png", "gal_back_btn1.png", "gal_back_btn2.png", "gal_backward_btn1.png",
                           "gal_backward_btn2.png", "gal_forward_btn1.png", "gal_forward_btn2.png"});
    // Placed between the gallery's own pictures and those of the other screens, so the request for
    // the first photograph goes in with the gallery's.
    prefetchGalleryPhotograph();
    bundle.prefetchImages({"background_fav.png", "background_fav_cut.png", "fav_table_img.png", "cancel_btn1.png",
                           "cancel_btn2.png", "background_favimg.png", "background_imageinfo.png",
                           "background_map.png", "backward_btn1.png", "backward_btn2.png", "forward_btn1.png",
                           "forward_btn2.png", "backgropund_camera.png", "camera1_btn1.png", "camera1_btn2.png",
                           "map1_btn1.png", "map1_btn2.png", "overly_btn1.png", "overly_btn2.png",
                           "addalbum_btn1.png", "addalbum_btn2.png", "row_image.png", "save_btn1.png", "save_btn2.png",
                           "layout.png"});

    ViewController::viewDidLoad();
}

// Builds the panel anew at each opening, with the text at the bottom, the cut-out frame image over
// it and the back button on top. The text is read from the bundle each time too; when the file is
// missing or unreadable the panel still opens, with no text in it.
void MainViewController::desAction(Control&) {
    Transition transition{TransitionType::MoveIn, TransitionSubtype::FromRight, 0.2};

    desView = std::make_shared<View>(Rect{0, 0, 320, 480});
    desView->setName("desView");
    desView->setBackgroundColor(Color::patternImage(app().bundle().imageNamed("background_description.png")));

    auto text = std::make_shared<TextView>(Rect{3, 50, 312, 455});
    text->setName("descriptionText");
    text->setEditable(false);
    text->setBackgroundColor(Color::black());
    text->setUserInteractionEnabled(true);
    text->setFont(Font::named("Verdana", 15));
    text->setTextColor(Color::rgba(0.996, 0.95, 0.647, 0.5));
    text->setDetectsLinks(true);
    // The view runs 25 points past the bottom of the screen; without room below the text,
    // its last lines could never be scrolled into sight.
    text->setBottomInset(text->frame().maxY() - 480);
    desView->addSubview(text);

    if (auto path = app().bundle().pathForResource("Description", "txt")) {
        if (auto content = readWholeText(*path, app().log())) {
            textFromFile = std::move(*content);
            text->setText(textFromFile);
        }
    }
    view()->addSubview(desView);

    // The frame goes in after the text so that it covers the text's edges, and with touches off so
    // that the text below can still be scrolled.
    backgroundView = std::make_shared<ImageView>(app().bundle().imageNamed("background_description_cut.png"));
    backgroundView->setFrame({0, 0, 320, 480});
    backgroundView->setUserInteractionEnabled(false);
    backgroundView->setName("backgroundView");
    desView->addSubview(backgroundView);

    auto back = Button::custom({-8, 1.5, 74, 50}, app().bundle().imageNamed("back_btn1.png"),
                               app().bundle().imageNamed("back_btn2.png"));
    back->setName("backButton");
    back->addTarget(this, &MainViewController::backAction, kTouchUpInside);
    back->addTarget(this, &MainViewController::playSound1, kTouchDown);
    desView->addSubview(back);

    // Tells backAction that the description is the panel to remove.
    i = 0;
    // The transition is put on the panel's own layer, so the panel slides in while the menu behind
    // it stays still. Closing puts it on the layer of the whole view instead.
    desView->layer().addAnimation(transition, "animation");
    app().sleepFor(0.38);
    playSound();
}

// One handler serves the back buttons of all three panels; i, set by the last opener, picks the
// panel: 0 for the description, 1 for the map, 2 for the gallery. A new panel needs its own number
// here as well as in its opener.
void MainViewController::backAction(Control&) {
    std::shared_ptr<View>* panel = nullptr;
    // The description and the map share this transition; the gallery replaces it with a fade.
    Transition transition{TransitionType::Reveal, TransitionSubtype::FromRight, 0.3};
    switch (i) {
        case 0: panel = &desView; break;
        case 1: panel = &mapView; break;
        case 2:
            panel = &tempView;
            transition = {TransitionType::Fade, TransitionSubtype::FromLeft, 0.3};
            break;
        default: return;
    }
    // The panel leaves the view but its field keeps it until the next opening puts a new one
    // there.
    if (*panel) (*panel)->removeFromSuperview();
    view()->layer().addAnimation(transition, "animation");
}

// Fills listitems and actCount from images.txt, one picture name to each CR LF line. It runs
// before each showPhotograph, because siteCoordinate leaves the lines of COORD.txt in the same
// fields.
void MainViewController::readGalleryList() {
    // Emptied before the file is looked for, so that either early return below leaves a list of
    // none and a count of 0, never the names of an earlier read.
    listitems.clear();
    actCount = 0;
    auto path = app().bundle().pathForResource("images", "txt");
    if (!path) return;
    auto content = readWholeText(*path, app().log());
    if (!content) return;  // unreadable: as if missing
    textFromFile = *content;
    app().log().log(textFromFile);
    // Only CR LF separates names. A file with bare LF line ends would come out as one long name.
    listitems = splitBy(textFromFile, "\r\n");
    actCount = static_cast<int>(listitems.size());
}

void MainViewController::prefetchGalleryPhotograph() {
    // The list as the gallery will read it, without touching the fields it fills then (nor the log).
    auto path = app().bundle().pathForResource("images", "txt");
    // Read without the log and into a local, and a missing file simply means that nothing is
    // decoded ahead.
    auto content = path ? readTextFile(*path) : std::nullopt;
    if (!content) return;
    auto names = splitBy(content->text, "\r\n");
    // The same bounds test as in showPhotograph, against this local list because actCount is not
    // filled yet. An empty list fails it even at index 0.
    if (imageIndex >= 0 && imageIndex < static_cast<int>(names.size()))
        if (auto picture = app().bundle().imageNamed(names[imageIndex])) picture->decodeAhead();
}

// Shows the photograph as the background pattern of photoView, so the frame and the buttons inside
// that view stay in place when the picture changes. An index outside the list, or a name the
// bundle has no picture for, gives a clear background, and the black of tempView shows.
void MainViewController::showPhotograph() {
    std::shared_ptr<Image> picture;
    if (imageIndex >= 0 && imageIndex < actCount) picture = app().bundle().imageNamed(listitems[imageIndex]);
    photoView->setBackgroundColor(picture ? Color::patternImage(std::move(picture)) : Color::clear());
}

// The gallery is two views: tempView, a black sheet in portrait, and photoView, a 480 x 320
// landscape view inside it that holds the photograph, the frame and the buttons. Those children
// are placed in landscape coordinates and turn together with photoView.
void MainViewController::gallaryAction(Control&) {
    tempView = std::make_shared<View>(Rect{0, 0, 320, 480});
    tempView->setName("tempView");
    tempView->setBackgroundColor(Color::black());
    view()->addSubview(tempView);

    // Must come before showPhotograph, which takes the name and the count from the fields filled
    // here.
    readGalleryList();
    photoView = std::make_shared<View>(Rect{0, 0, 480, 320});
    photoView->setName("photoView");
    showPhotograph();
    tempView->addSubview(photoView);

    // The landscape photograph turns a quarter clockwise as its centre moves to the screen's centre;
    // there its 480 x 320 covers the portrait screen, its top-left corner at the screen's top right.
    AnimationBlocks& animations = app().animations();
    animations.begin("View Flip");
    animations.setDuration(0.5);
    animations.setCurve(AnimationCurve::EaseInOut);
    photoView->setTransform(Transform::identity());
    photoView->setTransform(Transform::rotation(M_PI / 2));
    // Size and place are given as bounds and centre because the view is rotated. Turned about
    // (160, 240), the 480 wide side reaches 240 up and down, from y 0 to 480, and the 320 side
    // reaches 160 left and right, from x 0 to 320.
    photoView->setBounds({0, 0, 480, 320});
    photoView->setCenter({160, 240});
    animations.commit();

    PictureBundle& bundle = app().bundle();
    backgroundView = std::make_shared<ImageView>(bundle.imageNamed("background_gallery.png"));
    // Landscape size, as this is inside photoView and not on the portrait screen.
    backgroundView->setFrame({0, 0, 480, 320});
    backgroundView->setUserInteractionEnabled(false);
    backgroundView->setName("backgroundView");
    photoView->addSubview(backgroundView);

    auto back =
        Button::custom({5, 10, 77, 45}, bundle.imageNamed("gal_back_btn1.png"), bundle.imageNamed("gal_back_btn2.png"));
    back->setName("galleryBackButton");
    back->addTarget(this, &MainViewController::backAction, kTouchUpInside);
    back->addTarget(this, &MainViewController::playSound1, kTouchDown);
    photoView->addSubview(back);

    auto previous = Button::custom({3, 60, 120, 200}, bundle.imageNamed("gal_backward_btn1.png"),
                                   bundle.imageNamed("gal_backward_btn2.png"));
    previous->setName("previousButton");
    previous->addTarget(this, &MainViewController::bckAction, kTouchUpInside);
    previous->addTarget(this, &MainViewController::playSound2, kTouchDown);
    photoView->addSubview(previous);

    auto next = Button::custom({357, 60, 120, 200}, bundle.imageNamed("gal_forward_btn1.png"),
                               bundle.imageNamed("gal_forward_btn2.png"));
    next->setName("nextButton");
    next->addTarget(this, &MainViewController::fwdAction, kTouchUpInside);
    next->addTarget(this, &MainViewController::playSound2, kTouchDown);
    photoView->addSubview(next);

    // Makes backAction take off tempView, and photoView with it, using the fade.
    i = 2;
    app().sleepFor(0.38);
    playSound();
}

// Moves by delta, which is -1 or +1, and wraps at both ends. With 5 pictures, +1 from index 4
// gives 5 and wraps to 0, and -1 from index 0 gives -1 and wraps to 4. With no list the index
// returns to 0 and the background is cleared.
void MainViewController::stepGallery(int delta, TransitionSubtype subtype) {
    readGalleryList();
    imageIndex += delta;
    // The list is read afresh each step, so an index left from a longer list wraps as well.
    if (actCount == 0)
        imageIndex = 0;
    else if (imageIndex < 0)
        imageIndex = actCount - 1;
    else if (imageIndex >= actCount)
        imageIndex = delta < 0 ? actCount - 1 : 0;
    // Reached after the wrap, when imageIndex is within the list or the list is empty. With a list
    // cut from 10 names to 3 and the index at 8, a step back gives 7, still past the end, and
    // lands on 2; a step forward lands on 0.
    Transition transition{TransitionType::Fade, subtype, 0.5};
    showPhotograph();
    photoView->layer().addAnimation(transition, "animation");
}

// The photograph fades from the opposite side for each direction, so the two handlers differ in
// subtype as well as in sign.
void MainViewController::bckAction(Control&) { stepGallery(-1, TransitionSubtype::FromTop); }

void MainViewController::fwdAction(Control&) { stepGallery(+1, TransitionSubtype::FromBottom); }

// Without a navigation controller there is nowhere to push to, and the tap does nothing beyond its
// click. The other three screen openers follow the same rule.
void MainViewController::layoutAction(Control&) {
    NavigationController* navigation = navigationController();
    if (!navigation) return;
    // Pushed without the stack's own animation, because the reveal added to the navigation view's
    // layer below takes its place. The album and the guide open the same way.
    navigation->pushViewController(ViewController::create<OverViewController>(app()), false);
    app().sleepFor(0.38);
    playSound();
    navigation->view()->layer().addAnimation({TransitionType::Reveal, TransitionSubtype::FromRight, 1.0}, "animation");
}

void MainViewController::cameraAction(Control&) {
    NavigationController* navigation = navigationController();
    if (!navigation) return;
    // Unlike the other three screens, this one uses the stack's own push animation and so adds no
    // transition to the layer.
    navigation->pushViewController(ViewController::create<CameraViewController>(app()), true);
    app().sleepFor(0.38);
    playSound();
}

void MainViewController::albumAction(Control&) {
    NavigationController* navigation = navigationController();
    if (!navigation) return;
    navigation->pushViewController(ViewController::create<AlbumViewController>(app()), false);
    app().sleepFor(0.38);
    playSound();
    navigation->view()->layer().addAnimation({TransitionType::Reveal, TransitionSubtype::FromRight, 1.0}, "animation");
}

void MainViewController::guideAction(Control&) {
    NavigationController* navigation = navigationController();
    if (!navigation) return;
    navigation->pushViewController(ViewController::create<GuideViewController>(app()), false);
    app().sleepFor(0.38);
    playSound();
    navigation->view()->layer().addAnimation({TransitionType::Reveal, TransitionSubtype::FromRight, 1.0}, "animation");
}

// Ends with a stack of one: the new screen is pushed and then made the whole stack, so going back
// and forth never piles up old screens. The new screen builds its menu from scratch, with no panel
// open and the gallery at its first photograph.
std::shared_ptr<MainViewController> MainViewController::pushFresh(NavigationController& navigation) {
    auto fresh = ViewController::create<MainViewController>(navigation.app());
    navigation.pushViewController(fresh, false);
    navigation.setViewControllers({fresh});
    return fresh;
}

// The way back for the screens pushed from the menu. The sound is passed in as a function so that
// each screen can play its own, after the pause and before the transition starts. The reveal comes
// from the left, opposite to the one that opens most of the screens.
void MainViewController::returnFrom(ViewController& screen, const std::function<void()>& playSound) {
    // Taken first: the fresh main screen replaces `screen` on the stack.
    NavigationController* navigation = screen.navigationController();
    if (!navigation) return;
    pushFresh(*navigation);
    screen.app().sleepFor(0.38);
    playSound();
    navigation->view()->layer().addAnimation({TransitionType::Reveal, TransitionSubtype::FromLeft, 1.0}, "animation");
}

// COORD.txt: the latitude on the first line and the longitude on the second, each read as a
// single-precision number. A file that is missing or has fewer than two CR LF lines leaves the
// map at 0, 0, and the log says why.
Coordinate MainViewController::siteCoordinate() {
    auto path = app().bundle().pathForResource("COORD", "txt");
    std::optional<std::string> content;
    if (path) content = readWholeText(*path, app().log());
    // A file that is not in the bundle and one that cannot be read both leave content empty and
    // end here.
    if (!content) {
        app().log().log("COORD.txt missing: the site map is centred on 0, 0");
        return {};
    }
    textFromFile = *content;
    app().log().log(textFromFile);
    listitems = splitBy(textFromFile, "\r\n");
    actCount = static_cast<int>(listitems.size());
    // A file with bare LF line ends is a single piece to splitBy, so it stops here even though it
    // shows two lines in an editor. Lines after the second are ignored.
    if (listitems.size() < 2) {
        app().log().log("COORD.txt has " + std::to_string(listitems.size()) +
                        " line, not a latitude and a longitude on lines ending in CR LF: the site map is centred "
                        "on 0, 0");
        return {};
    }
    // Single precision limits how finely a site can be placed: near 48 degrees neighbouring values
    // lie about 0.000004 apart, near 150 about 0.000015.
    Coordinate site{static_cast<double>(floatValue(listitems[0])), static_cast<double>(floatValue(listitems[1]))};
    // A number past the float range reads as infinity, which no map region can take.
    if (!std::isfinite(site.latitude) || !std::isfinite(site.longitude)) {
        app().log().log("COORD.txt holds a number beyond any coordinate: the site map is centred on 0, 0");
        return {};
    }
    return site;
}

// Makes a button with a background picture for the normal state only, since the two map type
// handlers swap that picture to show which type is chosen. Unlike menuButton it adds the button to
// no view; the caller places it in the map.
std::shared_ptr<Button> MainViewController::mapTypeButton(Rect frame, const char* image,
                                                          void (MainViewController::*action)(Control&)) {
    auto button = std::make_shared<Button>(frame);
    button->setBackgroundImage(app().bundle().imageNamed(image), kStateNormal);
    button->addTarget(this, action, kTouchUpInside);
    button->addTarget(this, &MainViewController::playSound1, kTouchDown);
    return button;
}

void MainViewController::mapAction(Control&) {
    // Read first, as both the region and the annotation need it. When the file is of no use this
    // is 0, 0 and the map still opens there.
    Coordinate site = siteCoordinate();
    Transition transition{TransitionType::MoveIn, TransitionSubtype::FromRight, 0.3};

    mapView = std::make_shared<View>(Rect{0, 0, 320, 480});
    mapView->setName("mapView");
    mapView->setBackgroundColor(Color::patternImage(app().bundle().imageNamed("background_description.png")));

    myMapView = std::make_shared<MapView>(Rect{3, 35, 312, 450}, app().maps());
    myMapView->setName("myMapView");
    myMapView->setDelegate(std::dynamic_pointer_cast<MapViewDelegate>(shared_from_this()));
    myMapView->setZoomEnabled(true);
    myMapView->setScrollEnabled(true);
    // The frame image covers the map's edges; the attribution stays inside its window.
    myMapView->setLayoutMargins({13, 2, 9, 0});

    // The float literal is widened to double, so the span is about 0.0900000036 degrees and not
    // exactly 0.09.
    const double span = 0.09f;
    myMapView->setRegion({site, {span, span}}, true);

    // Placed at the same coordinate the region is centred on, so the mark starts in the middle of
    // the map.
    myMapView->addAnnotation(std::make_shared<QuorinMapAnnotation>(site, 1, std::make_shared<const std::string>()));
    mapView->addSubview(myMapView);

    // The starting pictures are the pair that googlebutton1Action sets for the standard map. No
    // map type is set here, so they have to agree with the type a new MapView starts in.
    googlebutton1 = mapTypeButton({175, 400, 70, 28}, "googlebtn2.png", &MainViewController::googlebutton1Action);
    googlebutton1->setName("googlebutton1");
    googlebutton2 = mapTypeButton({238, 400, 70, 28}, "satillitebtn1.png", &MainViewController::googlebutton2Action);
    googlebutton2->setName("googlebutton2");
    // Inside the map view, not the panel, so their frames count from the map's corner at (3, 35):
    // y 400 is 435 on the screen. It also puts them beneath the frame image added next, which lets
    // touches through.
    myMapView->addSubview(googlebutton1);
    myMapView->addSubview(googlebutton2);

    backgroundView = std::make_shared<ImageView>(app().bundle().imageNamed("background_description_cut.png"));
    backgroundView->setFrame({0, 0, 320, 480});
    backgroundView->setUserInteractionEnabled(false);
    backgroundView->setName("backgroundView");
    mapView->addSubview(backgroundView);

    auto back = Button::custom({-8, 1.5, 74, 50}, app().bundle().imageNamed("back_btn1.png"),
                               app().bundle().imageNamed("back_btn2.png"));
    back->setName("backButton");
    back->addTarget(this, &MainViewController::backAction, kTouchUpInside);
    back->addTarget(this, &MainViewController::playSound1, kTouchDown);
    mapView->addSubview(back);

    // Tells backAction that the map is the panel to remove.
    i = 1;
    view()->addSubview(mapView);
    mapView->layer().addAnimation(transition, "animation");
    app().sleepFor(0.38);
    playSound();
}

// The two map type handlers mirror each other: the picture ending in 2 goes on the chosen button
// and the one ending in 1 on the other. Both are set each time, so a second tap on the same button
// changes nothing.
void MainViewController::googlebutton1Action(Control&) {
    myMapView->setMapType(MapType::Standard);
    googlebutton1->setBackgroundImage(app().bundle().imageNamed("googlebtn2.png"), kStateNormal);
    googlebutton2->setBackgroundImage(app().bundle().imageNamed("satillitebtn1.png"), kStateNormal);
}

void MainViewController::googlebutton2Action(Control&) {
    myMapView->setMapType(MapType::Hybrid);
    googlebutton1->setBackgroundImage(app().bundle().imageNamed("googlebtn1.png"), kStateNormal);
    googlebutton2->setBackgroundImage(app().bundle().imageNamed("satillitebtn2.png"), kStateNormal);
}

// Played when a panel or screen has been opened, after the pause; the two sounds below answer
// touches.
void MainViewController::playSound() { app().playSound(app().bundle().resourcePath() + "/2.wav"); }

void MainViewController::playSound1() { app().playSound(app().bundle().resourcePath() + "/click_off.wav"); }

// For the gallery's previous and next buttons, so that turning photographs sounds different from
// the menu's click.
void MainViewController::playSound2() { app().playSound(app().bundle().resourcePath() + "/button-47.wav"); }
