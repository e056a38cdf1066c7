#include "platform/core/Clock.h"

#include <algorithm>
#include <thread>

namespace zv {

void VirtualClock::sleepFor(double seconds) {
    // Written so that NaN, like any wait that is not positive, leaves the clock alone.
    if (seconds > 0) now_ = std::min(now_ + seconds, kClockEnd);
}

void VirtualClock::advanceTo(double time) {
    if (time > now_) now_ = std::min(time, kClockEnd);
}

double RealClock::now() const {
    return std::min(std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(), kClockEnd);
}

void RealClock::sleepFor(double seconds) {
    // Bounded before the conversion to the system's integer ticks, which a huge value would overflow.
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(std::min(seconds, kClockEnd)));
}

void RealClock::advanceTo(double time) { sleepFor(time - now()); }

}  // namespace zv
