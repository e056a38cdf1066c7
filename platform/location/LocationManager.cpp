/*
 * Registers a manager with the shared service while it is updating and hands each fix to its
 * delegate; updating_ makes repeated starts and stops harmless.
 */
#include "platform/location/LocationManager.h"

#include "platform/location/LocationService.h"

namespace zv {

LocationManager::~LocationManager() { stopUpdatingLocation(); }

void LocationManager::startUpdatingLocation() {
    if (updating_) return;
    updating_ = true;
    service_.managerStarted(*this);
}

void LocationManager::stopUpdatingLocation() {
    if (!updating_) return;
    updating_ = false;
    service_.managerStopped(*this);
}

void LocationManager::receive(const LocationFix& fix) {
    // Copied before location_ changes; the delegate's pointer to it is valid only during the call.
    std::optional<LocationFix> old = location_;
    location_ = fix;
    if (auto delegate = delegate_.lock())
        delegate->locationManagerDidUpdateToLocation(*this, fix, old ? &*old : nullptr);
}

}  // namespace zv
