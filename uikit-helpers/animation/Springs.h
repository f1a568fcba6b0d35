#pragma once

// Springs as SwiftUI gives them, converted once for Qt Quick: the screens of the application and
// the editor's views animate with the same numbers.


namespace quenda::uikit {

// A spring given as SwiftUI gives it: the response (the period of the undamped oscillation, in
// seconds) and the damping fraction (1 is critically damped), on a unit mass.
struct SpringResponse {
    double response = 0.5;
    double dampingFraction = 0.825;
};

// The same spring as a physical oscillator: x'' = stiffness (target - x) - damping x' on `mass`.
struct SpringPhysics {
    double stiffness = 0;
    double damping = 0;
    double mass = 1;
};

// The values Qt Quick's SpringAnimation takes. It steps every 16 ms: velocity += spring *
// (target - x) - damping * velocity (no time factor), then x += velocity * 0.016; the values are
// chosen so that those steps follow the spring's own curve (see springAnimationValues).
struct SpringAnimationValues {
    double spring = 0;
    double damping = 0;
    double mass = 1;
};

inline constexpr double springAnimationStepSeconds = 0.016;

SpringPhysics springPhysics(SpringResponse spring);
// The same spring given by its physics (mass, stiffness, damping), as Core Animation takes it.
SpringResponse springResponse(SpringPhysics physics);
SpringAnimationValues springAnimationValues(SpringResponse spring);
// The unit step response of the spring (from 0 at rest towards 1) at time t seconds.
double springStepResponse(SpringResponse spring, double t);
// The time after which the step response stays within `tolerance` of the target: the envelope
// of the oscillation falls below it. The duration of a plain ease that stands in for the spring.
double springSettlingSeconds(SpringResponse spring, double tolerance = 0.01);

} // namespace quenda::uikit

// The application's screens name them in their own namespace.
namespace quenda::ui {
using uikit::SpringAnimationValues;
using uikit::springAnimationStepSeconds;
using uikit::springAnimationValues;
using uikit::SpringPhysics;
using uikit::springPhysics;
using uikit::SpringResponse;
using uikit::springResponse;
using uikit::springSettlingSeconds;
using uikit::springStepResponse;
} // namespace quenda::ui
