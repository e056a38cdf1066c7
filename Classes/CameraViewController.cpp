/*
 * Takes a picture, joins it with a place and stores both as a favourite. Much of the code branches
 * on hasCamera(): with a camera, the map, frame and button bar are laid over the picker's own
 * view; without one they sit in this screen's view, and the picker appears only for the photo
 * library. Picking a picture opens the save form, and saving or cancelling there builds the
 * capture screen afresh. The shared state is location, fed by the location manager with a camera
 * and by the map's centre without one; it has to be settled before the form is built.
 */
#include "CameraViewController.h"

#include <cmath>
#include <cstdio>

#include "CoordinateLabelText.h"
#include "MainViewController.h"
#include "platform/app/Application.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/FloatValue.h"
#include "platform/core/StringSplit.h"
#include "platform/core/TextFile.h"
#include "platform/graphics/Image.h"
#include "platform/nav/NavigationController.h"

using namespace zv;

namespace {

// A twelve-hour clock with its AM or PM mark directly behind the minutes: 15:07 is written
// 03:07PM.
constexpr const char* kDatePattern = "MM/dd/yyyy hh:mma";
constexpr double kJpegQuality = 0.5;
// The map's span, as the single-precision 0.009 it is written as, widened.
constexpr double kSpan = static_cast<double>(0.009f);

// The save form's grey.
Color formBackground() { return Color::rgba(0.3412, 0.3372, 0.3372, 1.0); }

// Rounds to four decimals, so 37.33168 becomes 37.3317. The longest coordinate, such as -180.0000,
// takes nine characters, and snprintf cuts anything too long for the buffer instead of overrunning
// it.
std::string fourDecimals(double degrees) {
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", degrees);
    return text;
}

std::shared_ptr<Label> coordinateLabel(Rect frame, std::string text) {
    auto label = std::make_shared<Label>(frame);
    label->setText(std::move(text));
    label->setBackgroundColor(Color::clear());
    label->setFont(Font::named("Verdana", 12));
    label->setTextColor(Color::white());
    return label;
}

}  // namespace

bool CameraViewController::init() {
    if (!ViewController::init()) return false;
    // Made here because the configuration without a camera uses this picker as it is; cameraView()
    // replaces it with one of its own. Without a picker the screen cannot work, so initialisation
    // fails.
    picker_ = ViewController::create<ImagePicker>(app());
    return picker_ != nullptr;
}

// The typed shared pointer that delegate registrations need. It requires a shared_ptr to own the
// controller already, which rules out calling it from a constructor.
std::shared_ptr<CameraViewController> CameraViewController::self() {
    return std::static_pointer_cast<CameraViewController>(shared_from_this());
}

bool CameraViewController::hasCamera() { return ImagePicker::isSourceTypeAvailable(app(), ImageSource::Camera); }

// The two builders differ in what they leave to the caller: cameraView() attaches everything to
// the picker it presents, while mapView() only fills mapViewDetail, which must then be added to
// this view.
void CameraViewController::viewDidLoad() {
    if (hasCamera()) {
        cameraView();
    } else {
        mapView();
        view()->addSubview(mapViewDetail);
    }
    ViewController::viewDidLoad();
}

// The action runs on release and the click on touch down, so the sound answers the press even if
// the finger then slides off and nothing happens.
std::shared_ptr<Button> CameraViewController::barButton(Rect frame, const char* normal, const char* highlighted,
                                                        void (CameraViewController::*action)(Control&)) {
    PictureBundle& bundle = app().bundle();
    auto button = Button::custom(frame, bundle.imageNamed(normal), bundle.imageNamed(highlighted));
    button->addTarget(this, action, kTouchUpInside);
    button->addTarget(this, &CameraViewController::playSound1, kTouchDown);
    return button;
}

// Only builds the bar. The caller adds it after its other overlays, so that no map or frame
// picture covers the buttons.
void CameraViewController::defaultView() {
    defaultViewDetail = std::make_shared<View>(Rect{0, 0, 320, 45});
    defaultViewDetail->setName("defaultViewDetail");
    defaultViewDetail->setBackgroundColor(Color::clear());
    // The name is set before the move, because the pointer is empty afterwards.
    auto add = [this](const char* name, std::shared_ptr<Button> button) {
        button->setName(name);
        defaultViewDetail->addSubview(std::move(button));
    };
    // The three mode buttons exist only with a camera, and their handlers count on that: they use
    // the separator and frame picture, which cameraView() alone creates.
    if (hasCamera()) {
        add("camButton",
            barButton({8, 0, 55, 35}, "camera1_btn1.png", "camera1_btn2.png", &CameraViewController::camButtonAction));
        add("mapButton",
            barButton({65, 0, 55, 35}, "map1_btn1.png", "map1_btn2.png", &CameraViewController::mapButtonAction));
        add("overlayButton", barButton({122, 0, 73, 35}, "overly_btn1.png", "overly_btn2.png",
                                       &CameraViewController::overlayButtonAction));
        add("addAlbumButton", barButton({197, 0, 115, 35}, "addalbum_btn1.png", "addalbum_btn2.png",
                                        &CameraViewController::addAlbumAction));
    } else {
        add("camCancelButton", barButton({8, -10, 92, 52}, "cancel_btn1.png", "cancel_btn2.png",
                                         &CameraViewController::camCancelButtonAction));
        add("addAlbumButton", barButton({197, 0, 124, 32}, "addalbum_btn1.png", "addalbum_btn2.png",
                                        &CameraViewController::addAlbumAction));
    }
}

// A replaced manager loses its delegate before it is stopped, so it can no longer write an old fix
// into location. Handing in the manager already held leaves it running.
void CameraViewController::setLocationManager(std::shared_ptr<LocationManager> manager) {
    if (locationManager_ && locationManager_ != manager) {
        locationManager_->setDelegate({});
        locationManager_->stopUpdatingLocation();
    }
    locationManager_ = std::move(manager);
}

// Handing in the map already held changes nothing; only a different map, or none, silences the old
// one.
void CameraViewController::setMyMapView(std::shared_ptr<MapView> map) {
    if (myMapView_ && myMapView_ != map) {
        // The map a rebuild replaces follows the visitor no longer and tells this screen nothing.
        myMapView_->setDelegate({});
        myMapView_->setShowsUserLocation(false);
    }
    myMapView_ = std::move(map);
}

void CameraViewController::restartLocationUpdates() {
    setLocationManager(std::make_shared<LocationManager>(app().location()));
    // The delegate and accuracy are set before the start, so that the first fix already finds its
    // receiver.
    locationManager_->setDelegate(self());
    locationManager_->setDesiredAccuracy(LocationManager::kAccuracyBest);
    locationManager_->startUpdatingLocation();
}

// Centres on the location known at this moment and does not wait for the updates just restarted.
// The span of 0.009 degrees is about one kilometre from north to south, at some 111 kilometres to
// a degree of latitude.
void CameraViewController::recentreMap() {
    span = {0.009, 0.009};
    region = {location, span};
    if (myMapView_) myMapView_->setRegion(region, true);
}

// The map has no region yet; each builder sets one itself after choosing the location.
std::shared_ptr<MapView> CameraViewController::makeMap() {
    auto map = std::make_shared<MapView>(Rect{0, 0, 320, 480}, app().maps());
    map->setName("myMapView");
    map->setDelegate(self());
    map->setZoomEnabled(true);
    map->setScrollEnabled(true);
    map->setMapType(MapType::Standard);
    return map;
}

void CameraViewController::cameraView() {
    // The overlays are added to the picker's own view, so a rebuild starts with a new picker;
    // reusing the old one would stack a second set of map, frame and buttons over the first.
    picker_ = ViewController::create<ImagePicker>(app());
    picker_->setDelegate(self());
    picker_->setSourceType(ImageSource::Camera);
    presentModalViewController(picker_, false);
    // The photo library's first row would lie under the button bar.
    picker_->setOverlayTop(45);

    setMyMapView(makeMap());
    myMapView_->setShowsUserLocation(true);
    // The map exists from the start but is invisible, so the mode buttons only have to change its
    // alpha and frame.
    myMapView_->setAlpha(0);

    restartLocationUpdates();
    // Until the first fix the site stands in for the visitor: 0, 0 is open sea, not a position.
    if (!positionKnown_) {
        location = siteCoordinate();
        app().log().log("no position yet: the site's coordinates " + fourDecimals(location.latitude) + ", " +
                        fourDecimals(location.longitude) + " stand in until the first fix");
    }
    // After a save or a cancelled form the last fix is still known, so the rebuilt map opens there
    // and not at the site.
    recentreMap();

    // Added from back to front: map, separator, frame picture, button bar. The frame picture
    // covers the map but takes no touches, so the map can still be dragged beneath it.
    auto overlays = picker_->view();
    overlays->addSubview(myMapView_);

    separator = std::make_shared<ImageView>(app().bundle().imageNamed("row_image.png"));
    separator->setName("separator");
    // Covers 255 to 262, which straddles the map's upper edge at 260 in the overlay mode.
    separator->setFrame({0, 255, 320, 7});
    separator->setAlpha(0);
    overlays->addSubview(separator);

    cameraBack = std::make_shared<ImageView>(app().bundle().imageNamed("backgropund_camera.png"));
    cameraBack->setName("cameraBack");
    cameraBack->setFrame({0, 0, 320, 427});
    cameraBack->setUserInteractionEnabled(false);
    overlays->addSubview(cameraBack);

    defaultView();
    overlays->addSubview(defaultViewDetail);
}

Coordinate CameraViewController::siteCoordinate() {
    auto path = app().bundle().pathForResource("COORD", "txt");
    std::optional<std::string> content;
    if (path) content = readWholeText(*path, app().log());
    if (!content) {
        app().log().log("COORD.txt missing: the capture screen's map is centred on 0, 0");
        return {};
    }
    // The split needs the full CR LF pair. A file with bare LF endings stays in one piece and ends
    // up in the branch that leaves the longitude at 0.
    std::vector<std::string> lines = splitBy(*content, "\r\n");
    Coordinate site;
    // Parsed in single precision and then widened. Near 122 degrees neighbouring floats lie about
    // 0.000008 apart, finer than the four decimals kept on saving.
    site.latitude = static_cast<double>(floatValue(lines[0]));
    if (lines.size() < 2) {
        app().log().log(
            "COORD.txt has no second line ending in CR LF: the capture screen's map is centred on "
            "longitude 0");
        return site;
    }
    site.longitude = static_cast<double>(floatValue(lines[1]));
    // A number past the float range reads as infinity: no map or favourite can take it.
    if (!std::isfinite(site.latitude) || !std::isfinite(site.longitude)) {
        app().log().log("COORD.txt holds a number beyond any coordinate: the capture screen's map is centred on 0, 0");
        return {};
    }
    return site;
}

// Builds the screen for devices without a camera. Each call goes back to the site's coordinates,
// so wherever the visitor had scrolled the previous map is forgotten.
void CameraViewController::mapView() {
    // The map an earlier build made lies under the new one and is never seen again.
    if (mapViewDetail) mapViewDetail->removeFromSuperview();
    mapViewDetail = std::make_shared<View>(Rect{0, 0, 320, 480});
    mapViewDetail->setName("mapViewDetail");
    mapViewDetail->setBackgroundColor(Color::clear());

    setMyMapView(makeMap());

    location = siteCoordinate();
    span = {kSpan, kSpan};
    region = {location, span};
    myMapView_->setRegion(region, true);
    mapViewDetail->addSubview(myMapView_);

    // Lies over the map but lets touches through, since dragging the map is how the place is
    // chosen here.
    auto frame = std::make_shared<ImageView>(app().bundle().imageNamed("background_map.png"));
    frame->setName("mapFrame");
    frame->setFrame({0, 0, 320, 480});
    frame->setUserInteractionEnabled(false);
    mapViewDetail->addSubview(frame);

    defaultView();
    mapViewDetail->addSubview(defaultViewDetail);
}

// Needs cameraBack, which only cameraView() creates, so callers must be in the camera
// configuration.
void CameraViewController::setFrameImage(const char* image, Rect frame) {
    cameraBack->setImage(app().bundle().imageNamed(image));
    cameraBack->setFrame(frame);
}

// The three mode handlers follow one pattern: set the frame picture, the map's rectangle and the
// alphas, then restart the updates and recentre. Each sets all of these itself, so the modes can
// follow one another in any order.
void CameraViewController::camButtonAction(Control&) {
    setFrameImage("backgropund_camera.png", {0, 0, 320, 427});
    myMapView_->setFrame({0, 0, 320, 480});
    myMapView_->setAlpha(0);
    separator->setAlpha(0);
    restartLocationUpdates();
    recentreMap();
}

void CameraViewController::mapButtonAction(Control&) {
    separator->setAlpha(0);
    setFrameImage("background_map.png", {0, 0, 320, 480});
    myMapView_->setFrame({0, 0, 320, 480});
    myMapView_->setAlpha(1);
    restartLocationUpdates();
    recentreMap();
}

void CameraViewController::overlayButtonAction(Control&) {
    setFrameImage("background_map.png", {0, 0, 320, 480});
    // The lower part of the screen: 260 plus 220 reaches the bottom at 480, and the camera picture
    // stays visible above.
    myMapView_->setFrame({0, 260, 320, 220});
    myMapView_->setAlpha(1);
    separator->setAlpha(1);
    restartLocationUpdates();
    recentreMap();
}

void CameraViewController::addAlbumAction(Control&) {
    // The map and separator lie over the picker, so they are hidden first or they would cover the
    // library.
    if (hasCamera()) {
        separator->setAlpha(0);
        myMapView_->setAlpha(0);
        setFrameImage("background_map.png", {0, 0, 320, 480});
        picker_->setSourceType(ImageSource::PhotoLibrary);
    } else {
        picker_->setSourceType(ImageSource::PhotoLibrary);
        // The picker made in init() has had no delegate until now; without one the chosen picture
        // would never reach this screen.
        picker_->setDelegate(self());
    }
    app().sleepFor(0.38);
    playSound();
    // In the camera configuration the picker is on screen already and now shows the library under
    // the same overlays; presenting it again would change nothing.
    if (!picker_->presentingViewController()) presentModalViewController(picker_, false);
}

void CameraViewController::camCancelButtonAction(Control&) {
    NavigationController* navigation = navigationController();
    // Without a navigation controller there is nowhere to go, and the button does nothing beyond
    // its click.
    if (!navigation) return;
    MainViewController::pushFresh(*navigation);
    playSound2();
    // Placed on the navigation controller's view because that is where one screen replaces the
    // other; this screen's own view is the one leaving.
    navigation->view()->layer().addAnimation({TransitionType::Suck, TransitionSubtype::FromBottom, 1.0}, "animation");
}

void CameraViewController::imagePickerDidFinishPickingImage(ImagePicker&, std::shared_ptr<Image> image,
                                                            const PickingEditingInfo&) {
    dismissModalViewControllerAnimated(true);
    storeImage_ = std::move(image);
    // Stopped before the form is built, so that the place stays the one where the picture was
    // taken while the visitor is typing.
    if (locationManager_) locationManager_->stopUpdatingLocation();
    playSound2();
    // Without a camera the place is whatever the map is centred on when the picture is picked.
    // This has to come before saveView(), which writes location into the labels.
    if (!hasCamera() && myMapView_) location = myMapView_->centerCoordinate();
    // Creates the preview that the next lines measure and fill, so it cannot be called later.
    saveView();
    // Shown 160 x 220 points: a copy of that size, so that no frame resamples the whole picture.
    auto shown = storeImage_ ? storeImage_->resizedCopy(preview->bounds().size(), app().scale()) : nullptr;
    // If no smaller copy could be made, the full picture is shown instead. storeImage_ itself
    // keeps its full size, because saving encodes that one and not the preview.
    preview->setImage(shown ? shown : storeImage_);
    view()->addSubview(saveViewDetail);
}

void CameraViewController::imagePickerDidCancel(ImagePicker&) {
    app().sleepFor(0.38);
    playSound2();
    if (hasCamera()) {
        // The main screen is pushed before the picker is dismissed, so that the dismissal uncovers
        // it and not the empty capture screen.
        if (NavigationController* navigation = navigationController()) MainViewController::pushFresh(*navigation);
        dismissModalViewControllerAnimated(true);
        if (locationManager_) locationManager_->stopUpdatingLocation();
    } else {
        mapView();
        view()->addSubview(mapViewDetail);
        dismissModalViewControllerAnimated(true);
    }
}

// Only records the fix; the map is not moved, so it does not jump under the visitor's finger. The
// next mode button centres on the new value. The flag stays set through rebuilds, which stops the
// site from standing in again.
void CameraViewController::locationManagerDidUpdateToLocation(LocationManager&, const LocationFix& newLocation,
                                                              const LocationFix*) {
    location = newLocation.coordinate;
    positionKnown_ = true;
}

void CameraViewController::regionWillChange(MapView& map, bool) {
    // Only the screen's own map may speak: one a rebuild replaced is no longer looked at.
    if (&map != myMapView_.get()) return;
}

void CameraViewController::regionDidChange(MapView& map, bool) {
    if (&map != myMapView_.get()) return;
}

// Builds an empty form on each call, so no text carries over from the previous picture, and leaves
// attaching it to the caller. The preview and fields come before the frame picture, the labels and
// buttons after it, so that the frame covers only the former.
void CameraViewController::saveView() {
    PictureBundle& bundle = app().bundle();
    saveViewDetail = std::make_shared<View>(Rect{0, 0, 320, 480});
    saveViewDetail->setName("saveViewDetail");
    saveViewDetail->setBackgroundColor(formBackground());

    preview = std::make_shared<ImageView>(Rect{10, 260, 160, 220});
    preview->setName("preview");
    preview->setUserInteractionEnabled(false);
    preview->setContentMode(ContentMode::ScaleToFill);
    saveViewDetail->addSubview(preview);

    nameField = std::make_shared<TextField>(Rect{18, 88, 280, 31});
    nameField->setName("nameField");
    nameField->setPlaceholder("Enter Name:");
    nameField->setDelegate(self());
    nameField->setTextColor(Color::white());
    nameField->setTextAlignment(TextAlignment::Left);  // and no border: the field draws none
    nameField->setClearButtonMode(TextFieldViewMode::WhileEditing);
    nameField->setFont(Font::named("Verdana", 15));
    saveViewDetail->addSubview(nameField);

    desField = std::make_shared<TextView>(Rect{10, 150, 300, 100});
    desField->setName("desField");
    desField->setBackgroundColor(Color::clear());
    desField->setTextColor(Color::white());
    desField->setEditable(true);
    desField->setTextDelegate(self());
    desField->setScrollEnabled(true);
    desField->setFont(Font::named("Verdana", 15));
    desField->setText("");
    saveViewDetail->addSubview(desField);

    auto frame = std::make_shared<ImageView>(bundle.imageNamed("background_imageinfo.png"));
    frame->setName("formFrame");
    frame->setFrame({0, 0, 320, 480});
    // The frame lies over both text fields; with its touches on, neither could be tapped.
    frame->setUserInteractionEnabled(false);
    saveViewDetail->addSubview(frame);

    // The text is fixed at this moment, while saving formats location afresh. The two agree only
    // as long as nothing changes location while the form is open.
    latlabel = coordinateLabel({190, 310, 115, 30}, coordinateLabelText(location.latitude, Hemispheres::NorthSouth));
    latlabel->setName("latlabel");
    saveViewDetail->addSubview(latlabel);
    longlabel = coordinateLabel({190, 383, 115, 30}, coordinateLabelText(location.longitude, Hemispheres::EastWest));
    longlabel->setName("longlabel");
    saveViewDetail->addSubview(longlabel);

    auto cancel = barButton({8, -2, 92, 52}, "cancel_btn1.png", "cancel_btn2.png", &CameraViewController::cancelAction);
    cancel->setName("cancelButton");
    saveViewDetail->addSubview(cancel);
    auto save = barButton({228, -2, 101, 51}, "save_btn1.png", "save_btn2.png", &CameraViewController::saveAction);
    save->setName("saveButton");
    saveViewDetail->addSubview(save);
}

bool CameraViewController::textFieldShouldReturn(TextField& field) {
    field.resignFirstResponder();
    return true;
}

// A text view has no return callback, so a lone newline is taken as the wish to close the keyboard
// and is kept out of the text. Only an exact match counts: pasting two lines at once goes in with
// its line break.
bool CameraViewController::textViewShouldChangeTextInRange(TextView& textView, TextRange, std::string_view text) {
    if (text == "\n") {
        textView.resignFirstResponder();
        return false;
    }
    return true;
}

// baseAlert remembers the newest alert until its button is clicked; showing another simply
// replaces it.
void CameraViewController::showAlert(const char* message) {
    baseAlert = AlertView::make("Alert", message, self(), "OK");
    baseAlert->show(app().window());
}

void CameraViewController::saveAction(Control&) {
    // Only an empty name is refused, before anything is encoded or stored; a single space passes.
    if (nameField->text().empty()) {
        showAlert("\nEnter a Valid Name!!");
        return;
    }
    DateFormatter formatter;
    formatter.setDateFormat(kDatePattern);
    // The time of saving, not the time the picture was taken.
    std::string date = formatter.stringFromDate(app().currentDate());
    std::string name = nameField->text();
    std::string description = desField->text();
    // A missing picture gives the same empty bytes as a failed encoding, so the one check below
    // covers both.
    auto jpeg = std::make_shared<const std::vector<std::uint8_t>>(storeImage_ ? storeImage_->encodeJpeg(kJpegQuality)
                                                                              : std::vector<std::uint8_t>{});
    // Stored as text with four decimals; the last one stands for about 11 metres of latitude.
    std::string latitude = fourDecimals(location.latitude), longitude = fourDecimals(location.longitude);

    dataObject_ = Database::initWithName(name, description, latitude, longitude, date, jpeg);
    // A new store for each attempt, so that isUpdated() speaks of this save only. When the write
    // is skipped, the error branch relies on a store that has written nothing reporting false.
    dataWRObject_ = std::make_shared<DataBaseReader>(app());
    // A favourite without its picture would be a loss reported as a success: it is not stored.
    if (jpeg->empty()) {
        app().log().log("the picture could not be encoded as JPEG; nothing stored");
    } else {
        dataWRObject_->checkAndCreateDatabase();
        // The record has to be handed over before writeDatabase(), which takes no argument of its
        // own.
        dataWRObject_->setDbInsert(dataObject_);
        dataWRObject_->writeDatabase();
    }
    if (!dataWRObject_->isUpdated()) {
        // The form stays open behind the alert with its picture and texts, to try again or cancel.
        showAlert("\nError in adding to favourites!!");
        return;
    }
    if (hasCamera() && !positionKnown_) app().log().log("saved at the site's coordinates: no position had arrived");
    showAlert("\nPlace added to your favourites!");

    // Reached only after a successful write, so a failed save never costs the visitor the form.
    saveViewDetail->removeFromSuperview();
    if (hasCamera()) {
        cameraView();
    } else {
        mapView();
        view()->addSubview(mapViewDetail);
    }
}

// Drops the picture and texts without asking and returns to a new capture screen. With a camera
// that means presenting another picker, since the earlier one was dismissed when the picture was
// chosen.
void CameraViewController::cancelAction(Control&) {
    app().sleepFor(0.38);
    playSound2();
    if (hasCamera()) {
        saveViewDetail->removeFromSuperview();
        cameraView();
    } else {
        view()->layer().addAnimation({TransitionType::Suck, TransitionSubtype::FromBottom, 1.0}, "animation");
        saveViewDetail->removeFromSuperview();
        mapView();
        view()->addSubview(mapViewDetail);
    }
}

void CameraViewController::alertViewClickedButtonAtIndex(AlertView& alert, int) {
    // Compared by identity, so a late click on an alert that has been replaced does not release
    // the newer one.
    if (baseAlert.get() == &alert) baseAlert.reset();
}

void CameraViewController::playSound() { app().playSound(app().bundle().resourcePath() + "/2.wav"); }

void CameraViewController::playSound1() { app().playSound(app().bundle().resourcePath() + "/click_off.wav"); }

void CameraViewController::playSound2() { app().playSound(app().bundle().resourcePath() + "/page-flip-7.wav"); }
