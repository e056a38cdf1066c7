/*
 * Keeps one camera at rest and, while an animation runs, a motion that takes its place; both are
 * read with the zoom clamped to the tile set's range. Touches become a tap, a pan or a pinch, and
 * they and the setters from code move the camera through setCamera or startMotion. beginChange and
 * endChangeIfAtRest bracket these moves, so the delegate hears one start and one end however many
 * steps lie between. A frame is drawn from a single camera: tiles, grid where they are missing,
 * then the overlays.
 */
#include "platform/map/MapView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/map/Mercator.h"
#include "platform/map/TileLayer.h"
#include "platform/map/TileLibrary.h"
#include "platform/ui/ViewHost.h"

namespace zv {
namespace {

constexpr double kFrame = 1.0 / 60;
constexpr double kGridSpacing = 32;  // points at a whole zoom level

double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

std::string lineOrNone(const std::optional<std::string>& line) {
    return line ? EventLog::quoted(*line) : std::string("none");
}

std::string decimal(double v, int digits) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

}  // namespace

// The location manager is given this object rather than the map. The map clears the pointer when
// it stops following or is destroyed, so a fix that arrives later does nothing.
struct MapView::Follower : LocationManagerDelegate {
    MapView* map;
    explicit Follower(MapView* m) : map(m) {}
    void locationManagerDidUpdateToLocation(LocationManager&, const LocationFix& fix, const LocationFix*) override {
        if (map) map->setUserLocation(UserLocation{fix.coordinate, std::max(0.0, fix.horizontalAccuracy)});
    }
};

MapView::MapView(Rect frame, MapServices services)
    : View(frame), library_(std::move(services.tiles)), positioning_(services.location) {
    // drawContent clips the map's own drawing to the bounds itself.
    setClipsToBounds(false);
    if (library_) set_ = library_->set(type_);
}

MapView::~MapView() {
    if (follower_) follower_->map = nullptr;
}

double MapView::now() const {
    ViewHost* h = const_cast<MapView*>(this)->host();
    return h ? h->now() : 0;
}

double MapView::minZoom() const { return set_ && set_->state() == TileSet::State::Ready ? set_->info().minZoom : 0; }

double MapView::maxZoom() const { return set_ && set_->state() == TileSet::State::Ready ? set_->info().maxZoom : 20; }

// The view size and the zoom clamp are applied to a copy, so camera_ may hold a zoom outside the
// range: a stored 12 shows as 10 while the set ends at 10.
MapCamera MapView::camera() const {
    MapCamera c = motion_ ? motion_->at(now()) : camera_;
    c.view = bounds().size();
    c.zoom = std::clamp(c.zoom, minZoom(), maxZoom());
    return c;
}

void MapView::setCamera(const MapCamera& camera) {
    camera_ = camera;
    camera_.normalize();
    // Any other camera makes the remembered centre stale. Callers that have an exact centre must
    // therefore set it after this call.
    exactCenter_.reset();
    setNeedsDisplay();
}

void MapView::setMapType(MapType type) {
    // The same type is still looked up again while no set is held.
    if (type == type_ && set_) return;
    type_ = type;
    set_ = library_ ? library_->set(type) : nullptr;
    setNeedsDisplay();
}

CoordinateRegion MapView::region() const {
    CoordinateRegion r = camera().region();
    // Going through world coordinates and back can alter the last digits, so a centre set from
    // code is returned as it was given. The span still comes from the camera.
    if (exactCenter_ && !motion_) r.center = *exactCenter_;
    return r;
}

Coordinate MapView::centerCoordinate() const {
    if (exactCenter_ && !motion_) return *exactCenter_;
    return coordinateAt(camera().center);
}

// A region with any non-finite number leaves the map as it is, a running motion included.
// Otherwise the target is worked out first, and then either animated to or set at once.
void MapView::setRegion(const CoordinateRegion& region, bool animated) {
    const Coordinate& c = region.center;
    if (!std::isfinite(c.latitude) || !std::isfinite(c.longitude) || !std::isfinite(region.span.latitudeDelta) ||
        !std::isfinite(region.span.longitudeDelta))
        return;
    MapCamera target = camera();
    target.center = worldPoint(c);
    double zoom = zoomToFit(region, bounds().size());
    target.zoom = std::clamp(std::isfinite(zoom) ? zoom : maxZoom(), minZoom(), maxZoom());
    target.normalize();
    std::optional<Coordinate> exact;
    // Only a centre the square can hold unchanged is remembered. A longitude of 190 is wrapped by
    // normalize, so region() reports it from the camera instead, as about -170.
    if (std::abs(c.latitude) <= kMaxLatitude && c.longitude >= -180 && c.longitude < 180) exact = c;

    // Off screen, or not shown yet, there is nothing to watch move: the change is made at once.
    if (animated && host() && hasBeenPresented()) {
        // Settles a running motion at its present position, which is where the new one then
        // starts. A change that was already open stays open, so the delegate sees both motions as
        // one.
        stopMotion();
        beginChange(true);
        startMotion(CameraMotion::toward(camera(), target, now(), kAnimationDuration), exact);
        return;
    }
    stopMotion();
    beginChange(false);
    setCamera(target);
    // Set after setCamera, which clears it, and before the change ends, since the log line and the
    // delegate read the region then.
    exactCenter_ = exact;
    endChangeIfAtRest();
}

void MapView::setCenterCoordinate(Coordinate center, bool animated) {
    CoordinateRegion r = region();
    r.center = center;
    // Keep the zoom: ask for the span the view shows now, measured at the new centre.
    MapCamera c = camera();
    c.center = worldPoint(center);
    // The same zoom spans fewer degrees of latitude away from the equator, about half as many at
    // 60 degrees. Passing on the old span would therefore change the zoom.
    r.span = c.region().span;
    setRegion(r, animated);
}

// Needs a host for the run loop that times the end; without one nothing starts. The exact centre
// is held back until the motion arrives, because the positions on the way differ from it.
void MapView::startMotion(const CameraMotion& motion, std::optional<Coordinate> exactEnd) {
    ViewHost* h = host();
    if (!h) return;
    motion_ = motion;
    motionExactEnd_ = exactEnd;
    exactCenter_.reset();
    motionEnd_.start(h->runLoop(), motion.endTime(), [this] { motionEnded(); });
    setNeedsDisplay();
}

// Freezes the map where the motion has brought it. It does not end the open change: the caller
// does that once its own move is done.
void MapView::stopMotion() {
    if (!motion_) return;
    // Must come before the reset, while camera() still reads the motion.
    camera_ = camera();
    motion_.reset();
    motionEnd_.cancel();
    setNeedsDisplay();
}

void MapView::motionEnded() {
    if (!motion_) return;
    // Taken at the motion's end time rather than now, so a timer that fires late still lands on
    // the exact end.
    MapCamera end = motion_->at(motion_->endTime());
    motion_.reset();
    setCamera(end);
    exactCenter_ = motionExactEnd_;
    endChangeIfAtRest();
}

// Changes that overlap share one pair of calls and the first one's flag: a finger that catches an
// animated change and drags on is still reported as animated.
void MapView::beginChange(bool animated) {
    if (changing_) return;
    changing_ = true;
    changeAnimated_ = animated;
    if (auto d = delegate_.lock()) d->regionWillChange(*this, animated);
}

void MapView::endChangeIfAtRest() {
    if (!changing_ || motion_ || !fingers_.empty()) return;
    // Cleared before the delegate is called, so a delegate that moves the map from regionDidChange
    // opens a new change of its own.
    changing_ = false;
    if (library_) {
        CoordinateRegion r = region();
        library_->log().write("region", logName() + " " + decimal(r.center.latitude, 6) + "," +
                                            decimal(r.center.longitude, 6) + " span " +
                                            decimal(r.span.latitudeDelta, 6) + "," + decimal(r.span.longitudeDelta, 6));
    }
    if (auto d = delegate_.lock()) d->regionDidChange(*this, changeAnimated_);
}

// Annotations and the visitor.

void MapView::addAnnotation(std::shared_ptr<MapAnnotation> annotation) {
    pins_.add(std::move(annotation));
    setNeedsDisplay();
}

void MapView::removeAnnotation(const std::shared_ptr<MapAnnotation>& annotation) {
    // Closes the callout first, while the annotation is still in the layer, so the closing is
    // logged as well.
    if (annotation && annotation == pins_.selected()) deselectAnnotation();
    pins_.remove(annotation);
    setNeedsDisplay();
}

void MapView::selectAnnotation(const std::shared_ptr<MapAnnotation>& annotation) {
    if (!annotation) return deselectAnnotation();
    // When the layer reports no new selection, nothing is logged or redrawn.
    if (!pins_.select(annotation)) return;
    if (library_)
        library_->log().write(
            "callout", logName() + " " + lineOrNone(annotation->title()) + " " + lineOrNone(annotation->subtitle()));
    setNeedsDisplay();
}

void MapView::deselectAnnotation() {
    if (!pins_.deselect()) return;
    if (library_) library_->log().write("callout", logName() + " closed");
    setNeedsDisplay();
}

// Each start makes a new follower and manager; without positioning only the flag changes. The last
// position is kept when hidden, so showing the dot again starts from it until a new fix comes.
void MapView::setShowsUserLocation(bool shows) {
    if (shows == showsUserLocation_) return;
    showsUserLocation_ = shows;
    if (shows && positioning_) {
        follower_ = std::make_shared<Follower>(this);
        locationManager_ = std::make_unique<LocationManager>(*positioning_);
        locationManager_->setDelegate(follower_);
        locationManager_->startUpdatingLocation();
    } else if (!shows) {
        locationManager_.reset();  // stops its updates
        if (follower_) follower_->map = nullptr;
        follower_.reset();
    }
    setNeedsDisplay();
}

void MapView::setUserLocation(std::optional<UserLocation> location) {
    userLocation_ = location;
    if (showsUserLocation_) setNeedsDisplay();
}

void MapView::setLayoutMargins(EdgeInsets margins) {
    margins_ = margins;
    setNeedsDisplay();
}

// A place that is not a number gives (0, 0), which can't be told from the map's top-left corner.
Point MapView::pointForCoordinate(Coordinate c) const { return camera().viewPointOfPlace(c).value_or(Point{}); }

Coordinate MapView::coordinateForPoint(Point p) const { return coordinateAt(camera().worldAt(p)); }

// Touches.

bool MapView::claimsTouch(int id) const {
    // A finger that may still be a tap is not claimed, so a button under it keeps its touch until
    // the finger pans or a pinch starts. One that caught a moving map is claimed at once.
    return fingers_.count(id) && (gesture_ == Gesture::Pan || gesture_ == Gesture::Pinch || caught_);
}

void MapView::touchBegan(const Touch& touch) { beginTouch(touch, true); }

void MapView::beginTouch(const Touch& touch, bool own) {
    if (fingers_.size() >= 2 || fingers_.count(touch.id)) return;  // a third finger does nothing
    Point p = convertFromWindow(touch.location);
    // Makes the point relative to the top-left corner, as the camera expects, even when the bounds
    // have an origin of their own.
    p = {p.x - bounds().x, p.y - bounds().y};
    fingers_[touch.id] = {p, p, own};
    if (fingers_.size() == 2) {
        // Stays set until a new first finger goes down, so no lift in a two-finger touch counts as
        // a tap, even with zooming off.
        multiTouch_ = true;
        if (zoomEnabled_) beginPinch();
        return;
    }
    // A finger on a moving map stops it where it is.
    caught_ = motion_.has_value();
    // caught_ is read just before this, because stopping clears the motion.
    stopMotion();
    gesture_ = Gesture::Possible;
    panFinger_ = touch.id;
    multiTouch_ = false;
    velocity_.reset();
    velocity_.add(touch.time, p);
    panLast_ = p;
}

// Records the zoom, the finger distance and the world point midway between the fingers. Later
// moves are measured from these, not from the previous move, so rounding doesn't build up.
void MapView::beginPinch() {
    auto a = fingers_.begin()->second.last, b = std::next(fingers_.begin())->second.last;
    Point mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
    MapCamera c = camera();
    pinchZoom_ = c.zoom;
    // At least one point, so that fingers on the same spot don't lead to a division by zero.
    pinchDistance_ = std::max(1.0, distance(a, b));
    pinchWorld_ = c.worldAt(mid);
    gesture_ = Gesture::Pinch;
}

void MapView::beginPan(Point from) {
    gesture_ = Gesture::Pan;
    panLast_ = from;
    beginChange(false);
}

void MapView::touchMoved(const Touch& touch) {
    auto found = fingers_.find(touch.id);
    if (found == fingers_.end()) return;
    Point p = convertFromWindow(touch.location);
    p = {p.x - bounds().x, p.y - bounds().y};
    found->second.last = p;
    if (touch.id == panFinger_) velocity_.add(touch.time, p);

    if (gesture_ == Gesture::Pinch && fingers_.size() == 2) {
        Point a = fingers_.begin()->second.last, b = std::next(fingers_.begin())->second.last;
        Point mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
        MapCamera c = camera();
        // Doubling the distance adds one level: from 100 to 200 points apart, log2(2) is 1, so
        // zoom 12 becomes 13. With scrolling off the centre is left alone and the map zooms about
        // the middle of the view.
        double zoom =
            std::clamp(pinchZoom_ + std::log2(std::max(1.0, distance(a, b)) / pinchDistance_), minZoom(), maxZoom());
        c.zoom = zoom;
        // The place first under the fingers stays under them, whatever the zoom allows.
        if (scrollEnabled_) c.place(pinchWorld_, mid);
        // Fingers that change nothing, as at the zoom limit, don't open a change.
        if (c == camera()) return;
        beginChange(false);
        setCamera(c);
        return;
    }
    if (touch.id != panFinger_) return;
    // Once past the slop the map catches up, so the place under the finger stays under it.
    if (gesture_ == Gesture::Possible && scrollEnabled_ && distance(p, found->second.start) > kSlop)
        beginPan(found->second.start);
    if (gesture_ != Gesture::Pan) return;
    MapCamera c = camera();
    c.panBy(p.x - panLast_.x, p.y - panLast_.y);
    panLast_ = p;
    setCamera(c);
}

// Restarts both the pan point and the velocity from the remaining finger. Keeping the old ones
// would make the map jump by the gap between the fingers, and the jump would count as speed.
void MapView::handPanToRemainingFinger(double time) {
    panFinger_ = fingers_.begin()->first;
    panLast_ = fingers_.begin()->second.last;
    velocity_.reset();
    velocity_.add(time, panLast_);
}

void MapView::touchEnded(const Touch& touch) {
    auto found = fingers_.find(touch.id);
    if (found == fingers_.end()) return;
    Point p = convertFromWindow(touch.location);
    p = {p.x - bounds().x, p.y - bounds().y};
    bool own = found->second.own;
    fingers_.erase(found);
    if (touch.id == panFinger_) velocity_.add(touch.time, p);

    if (!fingers_.empty()) {
        // One finger of two lifted: the other goes on panning from where it is.
        if (gesture_ == Gesture::Pinch) gesture_ = scrollEnabled_ ? Gesture::Pan : Gesture::None;
        if (touch.id == panFinger_ || gesture_ == Gesture::Pan) handPanToRemainingFinger(touch.time);
        return;
    }
    Gesture ended = gesture_;
    gesture_ = Gesture::None;
    // Cleared for the next touch while its value still decides this one.
    bool wasCaught = std::exchange(caught_, false);
    if (ended == Gesture::Pan) {
        Point v = velocity_.velocity();
        if (std::hypot(v.x, v.y) > CameraMotion::kStopSpeed && host()) {
            // The change stays open during the glide; motionEnded closes it.
            startMotion(CameraMotion::glide(camera(), v, now()), std::nullopt);
            return;
        }
    }
    // Only a tap on the map itself, and not one that caught it moving, is the map's.
    if (ended == Gesture::Possible && !multiTouch_ && own && !wasCaught) tapped(p);
    // Also closes the change left open when a finger caught a motion and lifted without dragging.
    endChangeIfAtRest();
}

// Unlike a lift, a cancelled touch neither glides nor counts as a tap; the map stays where it is.
void MapView::touchCancelled(const Touch& touch) {
    if (!fingers_.erase(touch.id)) return;
    if (!fingers_.empty()) {
        if (gesture_ == Gesture::Pinch) gesture_ = scrollEnabled_ ? Gesture::Pan : Gesture::None;
        if (touch.id == panFinger_ || gesture_ == Gesture::Pan) handPanToRemainingFinger(touch.time);
        return;
    }
    gesture_ = Gesture::None;
    caught_ = false;
    endChangeIfAtRest();
}

// A first tap acts at once instead of waiting for a second, so a double tap on a pin opens its
// callout and then zooms.
void MapView::tapped(Point p) {
    double t = now();
    MapCamera c = camera();
    if (zoomEnabled_ && lastTapTime_ && t - *lastTapTime_ <= kDoubleTapInterval &&
        distance(p, lastTapPoint_) <= kDoubleTapDistance) {
        // Forgotten, so a third quick tap starts a new pair rather than zooming again.
        lastTapTime_.reset();
        // Goes one level in or up to the limit: 15.5 becomes 16 if the set ends there. At the
        // limit the second tap does nothing.
        double target = std::min(c.zoom + 1, maxZoom());
        if (target <= c.zoom) return;
        Point anchor = scrollEnabled_ ? p : Point{c.view.width / 2, c.view.height / 2};
        beginChange(true);
        startMotion(CameraMotion::zoomAbout(c, target, anchor, t, 0.3), std::nullopt);
        return;
    }
    lastTapTime_ = t;
    lastTapPoint_ = p;
    // Pins are tried before the callout, so a pin wins where the two overlap.
    if (auto hit = pins_.pinAt(p, c)) {
        selectAnnotation(hit);
        return;
    }
    // A tap on the open callout keeps it; anywhere else closes it.
    if (!pins_.calloutContains(p, c)) deselectAnnotation();
}

bool MapView::scrollWheel(double points) {
    if (!zoomEnabled_) return false;
    MapCamera c = camera();
    // 160 points make one level and positive values zoom out: 80 points take zoom 10 to 9.5. The
    // centre stays put.
    double zoom = std::clamp(c.zoom - points / 160, minZoom(), maxZoom());
    // At the limit the wheel still counts as handled.
    if (zoom == c.zoom) return true;
    stopMotion();
    beginChange(false);
    c.zoom = zoom;
    setCamera(c);
    endChangeIfAtRest();
    return true;
}

// Drawing.

void MapView::drawContent(cairo_t* cr, DrawContext& context) {
    Rect b = bounds();
    // Uses the frame's own time rather than now(), so everything in the frame shows the same
    // moment.
    MapCamera c = motion_ ? motion_->at(context.now) : camera_;
    c.view = b.size();
    c.zoom = std::clamp(c.zoom, minZoom(), maxZoom());
    cairo_save(cr);
    cairo_rectangle(cr, b.x, b.y, b.width, b.height);
    cairo_clip(cr);
    cairo_translate(cr, b.x, b.y);

    TileLayerResult tiles;
    if (set_) {
        // shared_from_this requires that a shared_ptr owns the map by the time it is drawn.
        set_->watch(std::static_pointer_cast<View>(shared_from_this()));
        tiles = drawTileLayer(cr, *set_, c, context.scale);
    } else {
        tiles.uncovered.push_back({0, 0, b.width, b.height});
    }
    if (!tiles.uncovered.empty()) {
        // The spacing grows from 32 towards 64 points within a level and then starts again: about
        // 45 at zoom 3.5, and 32 at zoom 4.
        double spacing = kGridSpacing * std::exp2(c.zoom - std::floor(c.zoom));
        Point origin = c.viewPointOf({0, 0});
        for (const Rect& r : tiles.uncovered)
            paintNeutralGrid(cr, r.intersected({0, 0, b.width, b.height}), origin, spacing);
    }
    drawOverlays(cr, c, context.scale);
    cairo_restore(cr);
    // Asks for frames only while a motion runs; a map at rest is redrawn when something calls
    // setNeedsDisplay.
    if (motion_) context.redrawAt(context.now + kFrame);
}

// The order sets what covers what: the visitor's dot lies under the pins, the attribution over
// them, and the open callout on top.
void MapView::drawOverlays(cairo_t* cr, const MapCamera& c, double scale) {
    if (showsUserLocation_ && userLocation_) {
        if (auto at = c.viewPointOfPlace(userLocation_->coordinate)) {
            double mpp = metresPerPoint(userLocation_->coordinate.latitude, c.zoom);
            // Turns metres into points: an accuracy of 50 at 2 metres per point gives a halo of
            // 25. Without a positive scale there is no halo.
            paintUserLocation(cr, *at, mpp > 0 ? userLocation_->accuracy / mpp : 0);
        }
    }
    pins_.drawPins(cr, c, scale);
    std::string text = set_ && set_->state() == TileSet::State::Ready ? set_->info().attribution : std::string();
    if (!text.empty()) {
        // The picture is made again when the text or the scale, to three decimals, differs from
        // the last one drawn.
        std::string key = text + '\n' + decimal(scale, 3);
        if (key != attributionFor_) {
            attribution_ = attributionPicture(text, scale);
            attributionFor_ = key;
        }
        paintPicture(cr, attribution_,
                     {margins_.left + 4, c.view.height - margins_.bottom - 4 - attribution_.size.height});
    }
    pins_.drawCallout(cr, c, scale, c.view.width - 8);
}

// Reports the camera as it is now, so during a motion the numbers are those of a point on the way.
std::string MapView::describeContent() const {
    MapCamera c = camera();
    CoordinateRegion r = region();
    std::string out = "type=" + std::string(mapTypeName(type_));
    out += " center=" + decimal(r.center.latitude, 6) + "," + decimal(r.center.longitude, 6);
    out += " span=" + decimal(r.span.latitudeDelta, 6) + "," + decimal(r.span.longitudeDelta, 6);
    out += " zoom=" + decimal(c.zoom, 2);
    const char* state = "none";
    if (set_) {
        switch (set_->state()) {
            case TileSet::State::Closed: state = "closed"; break;
            case TileSet::State::Opening: state = "opening"; break;
            case TileSet::State::Ready: state = "ready"; break;
            case TileSet::State::Refused: state = "grid"; break;
        }
    }
    out += " tiles=" + std::string(state);
    out += " annotations=" + std::to_string(pins_.annotations().size());
    if (const auto& s = pins_.selected()) out += " callout=" + lineOrNone(s->title()) + "," + lineOrNone(s->subtitle());
    if (showsUserLocation_)
        out += " user=" + (userLocation_ ? decimal(userLocation_->coordinate.latitude, 6) + "," +
                                               decimal(userLocation_->coordinate.longitude, 6)
                                         : std::string("unknown"));
    return out;
}

}  // namespace zv
