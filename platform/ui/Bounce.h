#pragma once
// The rubber band's pull back on one axis: a critically damped spring from a position and velocity to
// `rest`. It runs out at most once (as far as its speed carries it) and settles without wobbling.
// Times are seconds since the bounce began.
namespace zv {

class Bounce {
public:
    static constexpr double kStiffness = 11;  // the spring's angular frequency, 1/s: about 0.6 s to settle

    Bounce(double position, double velocity, double rest, double stiffness = kStiffness);

    double positionAt(double t) const;
    double velocityAt(double t) const;
    double rest() const { return rest_; }
    // Seconds until it stays within a quarter point of rest; from then on positionAt() is rest.
    double duration() const { return duration_; }

private:
    double offsetAt(double t) const;

    double displacement_;
    double velocity_;
    double rest_;
    double omega_;
    double duration_;
};

}  // namespace zv
