/*
 * Keeps the recent samples in a deque that add() trims, and velocity() fits one line for x and one
 * for y to them, sharing the sums over time.
 */
#include "platform/ui/VelocityTracker.h"

#include <algorithm>

namespace zv {

// The newest sample always stays, so after a long rest it is alone and the velocity is zero.
void VelocityTracker::add(double time, Point position) {
    samples_.push_back({time, position});
    while (samples_.size() > 1 && samples_.front().time < time - kWindow) samples_.pop_front();
}

Point VelocityTracker::velocity() const {
    if (samples_.size() < 2) return {};
    // Least squares on times relative to the last sample keeps the sums small and exact enough.
    double t0 = samples_.back().time;
    double n = 0, st = 0, stt = 0, sx = 0, sy = 0, stx = 0, sty = 0;
    for (const auto& s : samples_) {
        double t = s.time - t0;
        n += 1;
        st += t;
        stt += t * t;
        sx += s.position.x;
        sy += s.position.y;
        stx += t * s.position.x;
        sty += t * s.position.y;
    }
    // Zero when all times are equal. With x at 0, then at 10 a hundredth of a second later, it is
    // 0.0001 and the slope is 0.1 / 0.0001 = 1000.
    double denominator = n * stt - st * st;
    if (denominator <= 1e-12) return {};
    auto clampSpeed = [](double v) { return std::clamp(v, -kMaxSpeed, kMaxSpeed); };
    return {clampSpeed((n * stx - st * sx) / denominator), clampSpeed((n * sty - st * sy) / denominator)};
}

}  // namespace zv
