#pragma once

// The digit groups a rolling readout shows for a time: minutes, seconds and fraction, or bar,
// beat and tick, with their separators and their text.

#include <vEditorEngine/document/Tempo.h>
#include <vEditorEngine/document/Timecode.h>

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <optional>
#include <vector>

namespace ve {

struct ReadoutDigits {
    std::array<std::vector<int>, 3> groups; // left, middle, right
    std::array<QChar, 2> separators;        // ':' '.' or '|' '|'

    // Timecode mode when `musicalTempo` is absent. A tempo outside what bars and beats can count
    // (no beats, a note value outside 1 … 1920, no positive finite BPM) reads 1|1|000.
    static ReadoutDigits of(double time, TimecodeFormat format, int minMinutesDigits,
                            const std::optional<Tempo>& musicalTempo);
    static bool canCount(const Tempo& tempo);

    QString text() const; // "00:00.00", "1|1|000"
    bool sameShape(const ReadoutDigits& other) const;
    bool operator==(const ReadoutDigits&) const = default;
};

// For the declarative readout (TimecodeView): the minute, second and fraction digits of a time.
class TimecodeDigits : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    // [[minutes…], [seconds…], [fraction…]]; format 0 centiseconds, 1 milliseconds.
    Q_INVOKABLE static QVariantList groups(double time, int format);
    // The value held to a single digit, 0 … 9.
    Q_INVOKABLE static int clampedDigit(int value) { return value < 0 ? 0 : value > 9 ? 9 : value; }
};

} // namespace ve
