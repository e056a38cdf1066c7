#pragma once
// The capture screen: a picture taken or picked, the visitor's position on a map, and the form that
// saves the picture as a favourite.
//
// With a camera (camera configuration) the screen presents the image picker on the camera and lays
// its own views over the picker's: a map, a separator strip, a frame image and a bar of four buttons
// that switch between camera, map, overlay and album (photo library) modes, while a location
// manager keeps `location` current. Without one (library configuration) it shows the site on a map
// with a cancel and an add-to-album button, and the position is the map's centre when a picture is
// chosen. A picture opens the save form, which stores it through a favourites store and rebuilds
// the configuration's first mode. Both exits push a fresh main screen.
//
// A rebuild replaces the map and the location manager: the old manager stops and forgets this
// screen, the old map forgets it too, and region callbacks from a map that is no longer the
// screen's are ignored.
#include <memory>
#include <string_view>

#include "DataBaseReader.h"
#include "Database.h"
#include "platform/location/LocationManager.h"
#include "platform/map/MapView.h"
#include "platform/nav/ViewController.h"
#include "platform/picker/ImagePicker.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

class CameraViewController final : public zv::ViewController,
                                   public zv::TextViewDelegate,
                                   public zv::TextFieldDelegate,
                                   public zv::AlertViewDelegate,
                                   public zv::LocationManagerDelegate,
                                   public zv::MapViewDelegate,
                                   public zv::ImagePickerDelegate {
public:
    using ViewController::ViewController;

    // Makes the picker, with default settings.
    bool init() override;
    void viewDidLoad() override;
    void viewDidUnload() override {}

    // The modes; each build makes new views.
    void defaultView();
    void cameraView();
    void mapView();

    // The button bar.
    void camButtonAction(zv::Control& sender);
    void mapButtonAction(zv::Control& sender);
    void overlayButtonAction(zv::Control& sender);
    void addAlbumAction(zv::Control& sender);
    void camCancelButtonAction(zv::Control& sender);

    void playSound();
    void playSound1();
    void playSound2();

    // The picker, the location manager and the map.
    void imagePickerDidFinishPickingImage(zv::ImagePicker& picker, std::shared_ptr<zv::Image> image,
                                          const zv::PickingEditingInfo& editingInfo) override;
    void imagePickerDidCancel(zv::ImagePicker& picker) override;
    void locationManagerDidUpdateToLocation(zv::LocationManager& manager, const zv::LocationFix& newLocation,
                                            const zv::LocationFix* oldLocation) override;
    void regionWillChange(zv::MapView& map, bool animated) override;
    void regionDidChange(zv::MapView& map, bool animated) override;

    // The save form.
    void saveView();
    bool textFieldShouldReturn(zv::TextField& field) override;
    // A lone line feed (the return key) closes the keyboard and is refused; anything else is kept.
    bool textViewShouldChangeTextInRange(zv::TextView& view, zv::TextRange range, std::string_view text) override;
    void cancelAction(zv::Control& sender);
    void saveAction(zv::Control& sender);
    void alertViewClickedButtonAtIndex(zv::AlertView& alert, int buttonIndex) override;

    // Properties.
    const std::shared_ptr<zv::ImagePicker>& picker() const { return picker_; }
    void setPicker(std::shared_ptr<zv::ImagePicker> picker) { picker_ = std::move(picker); }
    const std::shared_ptr<zv::ImagePicker>& photoPicker() const { return photoPicker_; }
    void setPhotoPicker(std::shared_ptr<zv::ImagePicker> picker) { photoPicker_ = std::move(picker); }
    const std::shared_ptr<zv::LocationManager>& locationManager() const { return locationManager_; }
    // The manager it replaces stops its updates and forgets its delegate.
    void setLocationManager(std::shared_ptr<zv::LocationManager> manager);
    const std::shared_ptr<zv::MapView>& myMapView() const { return myMapView_; }
    // The map it replaces forgets its delegate.
    void setMyMapView(std::shared_ptr<zv::MapView> map);
    const std::shared_ptr<Database>& dataObject() const { return dataObject_; }
    void setDataObject(std::shared_ptr<Database> record) { dataObject_ = std::move(record); }
    const std::shared_ptr<DataBaseReader>& dataWRObject() const { return dataWRObject_; }
    void setDataWRObject(std::shared_ptr<DataBaseReader> store) { dataWRObject_ = std::move(store); }
    const std::shared_ptr<zv::Image>& storeImage() const { return storeImage_; }
    void setStoreImage(std::shared_ptr<zv::Image> image) { storeImage_ = std::move(image); }

    // For tests: `location`, `region` and `span`.
    const zv::Coordinate& position() const { return location; }
    const zv::CoordinateRegion& mapRegion() const { return region; }
    const zv::CoordinateSpan& mapSpan() const { return span; }

private:
    // The position the map centres on and a saved favourite records: (0, 0) at first, the site's
    // coordinates in the camera configuration until the first fix.
    zv::Coordinate location;
    zv::CoordinateRegion region;
    zv::CoordinateSpan span;

    // Views the screen reaches again; their parents keep them alive.
    std::shared_ptr<zv::View> defaultViewDetail, mapViewDetail, saveViewDetail;
    std::shared_ptr<zv::AlertView> baseAlert;
    std::shared_ptr<zv::ImageView> preview, separator, cameraBack;
    std::shared_ptr<zv::TextField> nameField;
    std::shared_ptr<zv::TextView> desField;
    std::shared_ptr<zv::Label> latlabel, longlabel;

    bool hasCamera();
    void restartLocationUpdates();
    void recentreMap();
    // Frame image and map of a mode, as each mode action sets them.
    void setFrameImage(const char* image, zv::Rect frame);
    std::shared_ptr<zv::MapView> makeMap();
    // The site's position from COORD.txt; 0 for what it does not give, with a log line saying why.
    zv::Coordinate siteCoordinate();
    std::shared_ptr<zv::Button> barButton(zv::Rect frame, const char* normal, const char* highlighted,
                                          void (CameraViewController::*action)(zv::Control&));
    void showAlert(const char* message);
    std::shared_ptr<CameraViewController> self();

    std::shared_ptr<zv::ImagePicker> picker_;
    std::shared_ptr<zv::ImagePicker> photoPicker_;
    std::shared_ptr<zv::LocationManager> locationManager_;
    std::shared_ptr<zv::MapView> myMapView_;
    std::shared_ptr<Database> dataObject_;
    std::shared_ptr<DataBaseReader> dataWRObject_;
    std::shared_ptr<zv::Image> storeImage_;
    // A fix has arrived since the screen was made; until then `location` is the site's.
    bool positionKnown_ = false;
};
