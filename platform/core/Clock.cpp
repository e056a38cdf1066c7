#include "platform/core/Clock.h"

#include <thread>

namespace zv {

double RealClock::now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void RealClock::sleepFor(double seconds) {
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void RealClock::advanceTo(double time) { sleepFor(time - now()); }

}  // namespace zv
