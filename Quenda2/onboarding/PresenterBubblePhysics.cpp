#include <Quenda2/onboarding/PresenterBubblePhysics.h>

#include <algorithm>
#include <cmath>

namespace quenda::onboarding {

namespace {

// The time constant of the acceleration's low-pass, seconds.
constexpr double accelerationSmoothing = 0.05;

} // namespace

void PresenterBubblePhysics::step(Point target, double dt, const PresenterSpring& spring)
{
    if (spring.snaps) {
        position = target;
        velocity = {};
        acceleration = {};
        return;
    }
    if (!(dt > 0)) {
        return;
    }
    const double h = std::min(spring.maxStep, dt);
    const double c = 2.0 * spring.dampingRatio * std::sqrt(spring.stiffness);
    const Point before = velocity;
    // Semi-implicit Euler: the new velocity first, then the position moves with it.
    velocity.x += h * (spring.stiffness * (target.x - position.x) - c * velocity.x);
    velocity.y += h * (spring.stiffness * (target.y + spring.lift - position.y) - c * velocity.y);
    position.x += h * velocity.x;
    position.y += h * velocity.y;
    const double alpha = 1.0 - std::exp(-h / accelerationSmoothing);
    acceleration.x += alpha * ((velocity.x - before.x) / h - acceleration.x);
    acceleration.y += alpha * ((velocity.y - before.y) / h - acceleration.y);
}

} // namespace quenda::onboarding
