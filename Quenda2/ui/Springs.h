#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quenda::ui {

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
SpringAnimationValues springAnimationValues(SpringResponse spring);
// The unit step response of the spring (from 0 at rest towards 1) at time t seconds.
double springStepResponse(SpringResponse spring, double t);
// The time after which the step response stays within `tolerance` of the target: the envelope
// of the oscillation falls below it. The duration of a plain ease that stands in for the spring.
double springSettlingSeconds(SpringResponse spring, double tolerance = 0.01);

// One spring of the theme as QML reads it: SpringAnimation { spring: Theme.quickSpring.spring;
// damping: Theme.quickSpring.damping; mass: Theme.quickSpring.mass; epsilon: ... }.
class SpringParameters : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(double response READ response CONSTANT)
    Q_PROPERTY(double dampingFraction READ dampingFraction CONSTANT)
    Q_PROPERTY(double spring READ spring CONSTANT)
    Q_PROPERTY(double damping READ damping CONSTANT)
    Q_PROPERTY(double mass READ mass CONSTANT)
    Q_PROPERTY(int settlingDuration READ settlingDuration CONSTANT)

public:
    SpringParameters(SpringResponse spring, QObject* parent = nullptr);

    double response() const { return m_spring.response; }
    double dampingFraction() const { return m_spring.dampingFraction; }
    double spring() const { return m_values.spring; }
    double damping() const { return m_values.damping; }
    double mass() const { return m_values.mass; }
    // Milliseconds, for the plain eases that replace the spring when motion is reduced.
    int settlingDuration() const;

private:
    SpringResponse m_spring;
    SpringAnimationValues m_values;
};

} // namespace quenda::ui
