#pragma once
// The one clock of the run loop. Hosts decide whether time is real or virtual.
#include <chrono>

namespace zv {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since the app started.
    virtual double now() const = 0;
    // Blocks the main thread for `seconds` (virtual clocks just move on).
    virtual void sleepFor(double seconds) = 0;
    // Lets time pass until `time` while the loop waits for work (virtual clocks jump).
    virtual void advanceTo(double time) = 0;
};

class VirtualClock final : public Clock {
public:
    double now() const override { return now_; }
    void sleepFor(double seconds) override {
        if (seconds > 0) now_ += seconds;
    }
    void advanceTo(double time) override {
        if (time > now_) now_ = time;
    }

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
