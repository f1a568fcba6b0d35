#pragma once

#include <uikit-helpers/animation/Springs.h>

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quenda::ui {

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
