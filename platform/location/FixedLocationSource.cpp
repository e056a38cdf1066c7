/*
 * Delivers the stored coordinate from a posted callback; start() first cancels a pending one, so
 * reports never pile up.
 */
#include "platform/location/FixedLocationSource.h"

namespace zv {

void FixedLocationSource::start(Sink sink) {
    stop();
    pending_ = loop_.post([this, sink = std::move(sink)] {
        pending_ = 0;
        sink({coordinate_, 5, 0});
    });
}

void FixedLocationSource::stop() {
    if (pending_) loop_.cancel(pending_);
    pending_ = 0;
}

}  // namespace zv
