#pragma once
// What a screen uses to follow the visitor's position: updates start and stop on request and
// arrive on the main loop, each to the delegate, until stopped. A manager that is destroyed stops
// by itself, and a delegate that is gone is not called.
#include <memory>
#include <optional>

#include "platform/location/LocationFix.h"

namespace zv {

class LocationManager;
class LocationService;

class LocationManagerDelegate {
public:
    virtual ~LocationManagerDelegate() = default;
    // `oldLocation` is the manager's previous fix, or nullptr for its first one.
    virtual void locationManagerDidUpdateToLocation(LocationManager& manager, const LocationFix& newLocation,
                                                    const LocationFix* oldLocation) = 0;
};

class LocationManager {
public:
    // The best accuracy the source has; positive values are metres.
    static constexpr double kAccuracyBest = -1;

    explicit LocationManager(LocationService& service) : service_(service) {}
    ~LocationManager();
    LocationManager(const LocationManager&) = delete;
    LocationManager& operator=(const LocationManager&) = delete;

    void setDelegate(std::weak_ptr<LocationManagerDelegate> delegate) { delegate_ = std::move(delegate); }
    void setDesiredAccuracy(double metres) { desiredAccuracy_ = metres; }
    double desiredAccuracy() const { return desiredAccuracy_; }

    void startUpdatingLocation();
    void stopUpdatingLocation();
    bool updating() const { return updating_; }
    // The last fix this manager received.
    const std::optional<LocationFix>& location() const { return location_; }

    // Called by the service only.
    void receive(const LocationFix& fix);

private:
    LocationService& service_;
    std::weak_ptr<LocationManagerDelegate> delegate_;
    double desiredAccuracy_ = kAccuracyBest;
    bool updating_ = false;
    std::optional<LocationFix> location_;
};

}  // namespace zv
