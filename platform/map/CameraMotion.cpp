/*
 * Computes where a map camera is at a given time while it moves by itself. Each factory records
 * the start camera, the start time and what its kind of motion needs, and at() works out the
 * camera from these alone. Since at() changes nothing, times can be asked for in any order.
 */
#include "platform/map/CameraMotion.h"

#include <algorithm>
#include <cmath>

namespace zv {
namespace {
// Half a cosine wave: 0, 0.5 and 1 at t = 0, 0.5 and 1, flat at both ends. The clamp holds times
// before the start at 0.
double eased(double t) { return 0.5 - 0.5 * std::cos(M_PI * std::clamp(t, 0.0, 1.0)); }
}  // namespace

CameraMotion CameraMotion::toward(const MapCamera& from, const MapCamera& to, double start, double duration) {
    CameraMotion m;
    m.kind_ = Kind::Toward;
    m.from_ = from;
    m.to_ = to;
    // The short way round the world.
    if (m.to_.center.x - m.from_.center.x > 0.5) m.to_.center.x -= 1;
    // From x 0.9 to 0.1 the target becomes 1.1, a move of 0.2 instead of 0.8.
    if (m.from_.center.x - m.to_.center.x > 0.5) m.to_.center.x += 1;
    m.start_ = start;
    m.duration_ = std::max(0.0, duration);
    return m;
}

CameraMotion CameraMotion::zoomAbout(const MapCamera& from, double zoom, Point anchor, double start, double duration) {
    CameraMotion m;
    m.kind_ = Kind::ZoomAbout;
    m.from_ = from;
    m.to_ = from;
    m.to_.zoomAbout(zoom, anchor);
    m.anchorWorld_ = from.worldAt(anchor);
    m.anchorView_ = anchor;
    m.start_ = start;
    m.duration_ = std::max(0.0, duration);
    return m;
}

CameraMotion CameraMotion::glide(const MapCamera& from, Point velocity, double start) {
    CameraMotion m;
    m.kind_ = Kind::Glide;
    m.from_ = from;
    m.start_ = start;
    double speed = std::hypot(velocity.x, velocity.y);
    if (speed > 0) m.direction_ = {velocity.x / speed, velocity.y / speed};
    m.glide_.emplace(0, speed);
    m.duration_ = m.glide_->duration();
    // Has to come last, because at() reads the fields set above.
    m.to_ = m.at(m.endTime());
    return m;
}

MapCamera CameraMotion::at(double now) const {
    double t = duration_ > 0 ? (now - start_) / duration_ : 1;
    // A glide skips this shortcut: glide() calls at() for the end time to find to_, which is not
    // set yet.
    if (t >= 1 && kind_ != Kind::Glide) return to_;
    MapCamera c = from_;
    switch (kind_) {
        case Kind::Toward: {
            double e = eased(t);
            c.center = {from_.center.x + (to_.center.x - from_.center.x) * e,
                        from_.center.y + (to_.center.y - from_.center.y) * e};
            c.zoom = from_.zoom + (to_.zoom - from_.zoom) * e;
            c.normalize();
            break;
        }
        case Kind::ZoomAbout:
            c.zoom = from_.zoom + (to_.zoom - from_.zoom) * eased(t);
            // The centre is not eased; it follows from the anchor at each new zoom, which keeps
            // that point still.
            c.place(anchorWorld_, anchorView_);
            break;
        case Kind::Glide: {
            double travelled = glide_->positionAt(std::clamp(now - start_, 0.0, duration_));
            c.panBy(direction_.x * travelled, direction_.y * travelled);
            break;
        }
    }
    return c;
}

}  // namespace zv
