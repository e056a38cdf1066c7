#pragma once
// A camera moving by itself: an eased animation to a target, or the glide after a flick,
// slowing down until it stops. A pure function of time, so every frame rate gives the same path.
#include <optional>

#include "platform/map/MapCamera.h"
#include "platform/ui/Deceleration.h"

namespace zv {

class CameraMotion {
public:
    // From one camera to another: centre and zoom eased in and out together.
    static CameraMotion toward(const MapCamera& from, const MapCamera& to, double start, double duration);
    // To another zoom with the world point under `anchor` (a view point) kept there.
    static CameraMotion zoomAbout(const MapCamera& from, double zoom, Point anchor, double start, double duration);
    // The content goes on at `velocity` (points a second) and slows down as scrolled content does.
    static CameraMotion glide(const MapCamera& from, Point velocity, double start);

    MapCamera at(double now) const;
    bool finishedAt(double now) const { return now >= start_ + duration_; }
    double endTime() const { return start_ + duration_; }
    // Gliding is the end of a gesture; the others are animations.
    bool isGlide() const { return kind_ == Kind::Glide; }

    static constexpr double kStopSpeed = Deceleration::kStopSpeed;

private:
    enum class Kind { Toward, ZoomAbout, Glide };
    Kind kind_ = Kind::Toward;
    MapCamera from_, to_;
    Point anchorWorld_, anchorView_, direction_;
    std::optional<Deceleration> glide_;  // along `direction_`
    double start_ = 0, duration_ = 0;
};

}  // namespace zv
