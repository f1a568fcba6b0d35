#pragma once

// The program's determinate progress bar: what it draws and speaks for a fraction. The QML
// component (qml/EmberProgressBar.qml) only lays out the capsules and animates the width.

#include "SpringParameters.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <string>

namespace quenda::ui {

// The fraction the bar draws: 0 at or below 0, 1 above 1, the value otherwise. A value that is
// not a number draws an empty bar, so a broken progress report never fills it.
double clampedProgressFraction(double value);

// The clamped fraction in whole percent, halves away from zero (0.125 is 13, 0.995 is 100).
std::int64_t progressPercent(double value);

// "<percent> percent", the spoken value of a progress bar or header.
std::string spokenPercent(double value);

class EmberProgressBarModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(double fraction READ fraction NOTIFY valueChanged)
    Q_PROPERTY(int percent READ percent NOTIFY valueChanged)
    Q_PROPERTY(QString accessibleLabel READ accessibleLabel CONSTANT)
    Q_PROPERTY(QString accessibleValue READ accessibleValue NOTIFY valueChanged)
    // Layout constants of the bar, read by its QML.
    Q_PROPERTY(double barHeight READ barHeight CONSTANT)
    Q_PROPERTY(double trackOpacity READ trackOpacity CONSTANT)
    // The spring of value changes (response 0.5 s, critically damped); reduced motion jumps.
    Q_PROPERTY(quenda::ui::SpringParameters* spring READ spring CONSTANT)

public:
    explicit EmberProgressBarModel(QObject* parent = nullptr);

    double value() const { return value_; }
    void setValue(double value);
    double fraction() const { return clampedProgressFraction(value_); }
    int percent() const { return static_cast<int>(progressPercent(value_)); }
    QString accessibleLabel() const { return QStringLiteral("Overall progress"); }
    QString accessibleValue() const { return QString::fromStdString(spokenPercent(value_)); }

    // The fill's width in a bar `width` wide.
    Q_INVOKABLE double fillWidth(double width) const;

    static double barHeight() { return 8; }
    static double trackOpacity() { return 0.18; }
    static SpringResponse fillSpring() { return {0.5, 1.0}; }
    SpringParameters* spring() const { return spring_; }

Q_SIGNALS:
    void valueChanged();

private:
    double value_ = 0;
    SpringParameters* spring_;
};

} // namespace quenda::ui
