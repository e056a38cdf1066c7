#pragma once
// A map in Web Mercator drawn from the platform's offline tiles, with pins, callouts and the
// visitor's position. It pans and zooms under the fingers (drag with momentum, pinch and
// double-tap anchored where the fingers are) within the tile set's zoom range. Its subviews
// stay where they are while the map moves under them.
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Timer.h"
#include "platform/location/LocationManager.h"
#include "platform/map/CameraMotion.h"
#include "platform/map/Coordinate.h"
#include "platform/map/MapAnnotation.h"
#include "platform/map/MapArt.h"
#include "platform/map/MapCamera.h"
#include "platform/map/MapServices.h"
#include "platform/map/MapType.h"
#include "platform/map/PinLayer.h"
#include "platform/ui/EdgeInsets.h"
#include "platform/ui/VelocityTracker.h"
#include "platform/ui/View.h"

namespace zv {

class MapView;
class TileLibrary;
class TileSet;

// Told when what the map shows starts and stops changing: once when a gesture, an animation
// or a change from code begins, and once when the map has come to rest.
class MapViewDelegate {
public:
    virtual ~MapViewDelegate() = default;
    virtual void regionWillChange(MapView& map, bool animated) {}
    virtual void regionDidChange(MapView& map, bool animated) {}
};

struct UserLocation {
    Coordinate coordinate;
    double accuracy = 0;  // metres: the radius of the halo
};

class MapView : public View {
public:
    MapView(Rect frame, MapServices services);
    ~MapView() override;

    MapType mapType() const { return type_; }
    void setMapType(MapType type);

    // The region shown: setRegion fits the span into the view (so one span may come out larger)
    // and centres it; an animated change glides there once the map is on screen.
    CoordinateRegion region() const;
    void setRegion(const CoordinateRegion& region, bool animated);
    Coordinate centerCoordinate() const;
    void setCenterCoordinate(Coordinate center, bool animated);
    // The fractional zoom: the world is 256 * 2^zoom points wide.
    double zoomLevel() const { return camera().zoom; }
    // The tile set's zoom range, or 0 to 20 while it is not open.
    double minZoom() const;
    double maxZoom() const;

    bool zoomEnabled() const { return zoomEnabled_; }
    void setZoomEnabled(bool on) { zoomEnabled_ = on; }
    bool scrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool on) { scrollEnabled_ = on; }

    // Held weakly; nullptr for none.
    void setDelegate(std::weak_ptr<MapViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // The map keeps its annotations and shows each with the default pin.
    void addAnnotation(std::shared_ptr<MapAnnotation> annotation);
    void removeAnnotation(const std::shared_ptr<MapAnnotation>& annotation);
    const std::vector<std::shared_ptr<MapAnnotation>>& annotations() const { return pins_.annotations(); }
    // The annotation whose callout is open, or nullptr.
    const std::shared_ptr<MapAnnotation>& selectedAnnotation() const { return pins_.selected(); }
    void selectAnnotation(const std::shared_ptr<MapAnnotation>& annotation);
    void deselectAnnotation();

    // The visitor's position, drawn by the map while shown. Shown, the map follows the platform's
    // positioning by itself (updates run while it is shown); setUserLocation() places the dot too.
    bool showsUserLocation() const { return showsUserLocation_; }
    void setShowsUserLocation(bool shows);
    const std::optional<UserLocation>& userLocation() const { return userLocation_; }
    void setUserLocation(std::optional<UserLocation> location);

    // Room at the map's edges that something else covers; the attribution keeps clear of it.
    const EdgeInsets& layoutMargins() const { return margins_; }
    void setLayoutMargins(EdgeInsets margins);

    // Between the map's own points (from its top-left corner) and places.
    Point pointForCoordinate(Coordinate c) const;
    Coordinate coordinateForPoint(Point p) const;

    // View
    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void touchCancelled(const Touch& touch) override;
    // A finger that goes down on a subview (a button on the map) and then drags moves the map:
    // the map takes the touch over and the subview's touch is cancelled.
    bool watchesSubviewTouches() const override { return true; }
    void watchTouchBegan(const Touch& touch) override { beginTouch(touch, false); }
    void watchTouchMoved(const Touch& touch) override { touchMoved(touch); }
    void watchTouchEnded(const Touch& touch) override { touchEnded(touch); }
    void watchTouchCancelled(const Touch& touch) override { touchCancelled(touch); }
    bool claimsTouch(int id) const override;
    bool scrollWheel(double points) override;
    void drawContent(cairo_t* cr, DrawContext& context) override;
    std::string kind() const override { return "MapView"; }
    std::string describeContent() const override;

    // Gesture tuning, in points and seconds.
    static constexpr double kSlop = 8;  // as the scroll views
    static constexpr double kDoubleTapInterval = 0.35;
    static constexpr double kDoubleTapDistance = 30;
    static constexpr double kAnimationDuration = 0.4;

private:
    struct Finger {
        Point start, last;
        bool own;  // went down on the map itself, not on a subview
    };
    enum class Gesture { None, Possible, Pan, Pinch };

    double now() const;
    // The camera as shown now: mid-motion where one runs, zoom within the set's range.
    MapCamera camera() const;
    void setCamera(const MapCamera& camera);
    void startMotion(const CameraMotion& motion, std::optional<Coordinate> exactEnd);
    void stopMotion();
    void motionEnded();
    void beginChange(bool animated);
    void endChangeIfAtRest();

    void beginTouch(const Touch& touch, bool own);
    void beginPinch();
    void beginPan(Point from);
    void handPanToRemainingFinger(double time);
    void tapped(Point p);

    void drawOverlays(cairo_t* cr, const MapCamera& camera, double scale);

    std::shared_ptr<TileLibrary> library_;
    LocationService* positioning_;
    struct Follower;  // hands the location manager's fixes to the map
    std::shared_ptr<Follower> follower_;
    std::unique_ptr<LocationManager> locationManager_;
    MapType type_ = MapType::Standard;
    std::shared_ptr<TileSet> set_;
    MapCamera camera_;
    std::optional<Coordinate> exactCenter_;  // the centre set from code, kept as given
    bool zoomEnabled_ = true, scrollEnabled_ = true;
    std::weak_ptr<MapViewDelegate> delegate_;

    std::optional<CameraMotion> motion_;
    std::optional<Coordinate> motionExactEnd_;
    Timer motionEnd_;
    bool changing_ = false, changeAnimated_ = false;

    std::map<int, Finger> fingers_;
    Gesture gesture_ = Gesture::None;
    int panFinger_ = -1;
    bool multiTouch_ = false;
    bool caught_ = false;  // the finger stopped a moving map: it claims the touch and is no tap
    VelocityTracker velocity_;
    Point panLast_;
    double pinchZoom_ = 0, pinchDistance_ = 1;
    Point pinchWorld_;
    std::optional<double> lastTapTime_;
    Point lastTapPoint_;

    PinLayer pins_;
    bool showsUserLocation_ = false;
    std::optional<UserLocation> userLocation_;
    EdgeInsets margins_;

    // Made once per scale and text.
    MapPicture attribution_;
    std::string attributionFor_;
};

}  // namespace zv
