#pragma once

// The presenter bubble's damped spring toward its target, one step per display frame. Positions
// are in the panel's working coordinates (second axis down), in points; time in seconds.

namespace quenda::onboarding {

struct PresenterSpring {
    double stiffness = 0;    // per second squared, for unit mass
    double dampingRatio = 1; // 1 is critical damping
    double lift = 0;         // points added to the target's second coordinate
    double maxStep = 1.0 / 30;
    bool snaps = false;      // jump onto the target instead of integrating
};

struct PresenterBubblePhysics {
    struct Point {
        double x = 0;
        double y = 0;
        bool operator==(const Point&) const = default;
    };
    Point position;
    Point velocity;     // points per second
    Point acceleration; // smoothed, points per second squared

    // A frame longer than the spring's longest step integrates as one longest step; a snap lands
    // on the target itself, without the lift, whatever dt is.
    void step(Point target, double dt, const PresenterSpring& spring);
};

} // namespace quenda::onboarding
