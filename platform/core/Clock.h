#pragma once
// The one clock of the run loop. Hosts decide whether time is real or virtual.
#include <chrono>

namespace zv {

// No clock runs past this many seconds (about 31 years): however long the waits asked of it,
// or however many, time stays finite and keeps the precision of its fractions of a second.
inline constexpr double kClockEnd = 1e9;

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since the app started, never more than kClockEnd.
    virtual double now() const = 0;
    // Blocks the main thread for `seconds` (virtual clocks just move on). A wait that is not a
    // positive number does nothing; one past the clock's end ends there.
    virtual void sleepFor(double seconds) = 0;
    // Lets time pass until `time` while the loop waits for work (virtual clocks jump), at most to
    // kClockEnd.
    virtual void advanceTo(double time) = 0;
};

class VirtualClock final : public Clock {
public:
    double now() const override { return now_; }
    void sleepFor(double seconds) override;
    void advanceTo(double time) override;

private:
    double now_ = 0;
};

class RealClock final : public Clock {
public:
    RealClock() : start_(std::chrono::steady_clock::now()) {}
    double now() const override;
    void sleepFor(double seconds) override;
    void advanceTo(double time) override;

private:
    std::chrono::steady_clock::time_point start_;
};

}  // namespace zv
