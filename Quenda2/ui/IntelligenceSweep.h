#pragma once

// The sweep border (IntelligenceSweep.qml draws it): a faint border along a rounded outline and a
// bright arc that runs clockwise around it, one turn every 2.6 s, with a soft band of colours just
// inside the outline under the arc. With reduced motion the arc stands still at the phase 0.
// Angles are degrees clockwise from 3 o'clock.

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace quenda::ui {

class IntelligenceSweepModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(double sweepSpan READ sweepSpan WRITE setSweepSpan NOTIFY arcChanged)
    Q_PROPERTY(double sweepOffset READ sweepOffset WRITE setSweepOffset NOTIFY arcChanged)
    // 0 to 1 through one turn; the view's looping animation drives it unless motion is reduced.
    Q_PROPERTY(double phase READ phase WRITE setPhase NOTIFY arcChanged)
    // Its own signal: the view's animation binds its running to `animates` and writes the phase,
    // so a phase step must not stir that binding (it would re-enter it as the animation starts).
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY motionChanged)
    Q_PROPERTY(bool animates READ animates NOTIFY motionChanged)
    Q_PROPERTY(double startAngle READ startAngle NOTIFY arcChanged)
    Q_PROPERTY(double endAngle READ endAngle NOTIFY arcChanged)
    // Qt's conical gradient runs counter-clockwise from its angle: where it starts, and the three
    // stops (clear, colour, clear) over the arc's share of the turn.
    Q_PROPERTY(double conicalAngle READ conicalAngle NOTIFY arcChanged)
    Q_PROPERTY(double arcFraction READ arcFraction NOTIFY arcChanged)
    Q_PROPERTY(int periodMilliseconds READ periodMilliseconds CONSTANT)
    Q_PROPERTY(double borderOpacity READ borderOpacity CONSTANT)

public:
    static constexpr int periodMilliseconds() { return 2600; }
    // The dimmer form of the border colour for the still border.
    static constexpr double borderOpacity() { return 0.3; }
    // The phase `elapsedSeconds` into the sweep: linear, wrapping every period.
    static double phaseAt(double elapsedSeconds);
    // The arc for a phase: from phase x 360 + offset to that plus the span.
    static double startAngleFor(double phase, double offset) { return phase * 360 + offset; }

    explicit IntelligenceSweepModel(QObject* parent = nullptr);

    double sweepSpan() const { return span_; }
    void setSweepSpan(double degrees);
    double sweepOffset() const { return offset_; }
    void setSweepOffset(double degrees);
    double phase() const { return reduceMotion_ ? 0 : phase_; }
    void setPhase(double phase);
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool reduceMotion);
    bool animates() const { return !reduceMotion_; }

    double startAngle() const { return startAngleFor(phase(), offset_); }
    double endAngle() const { return startAngle() + span_; }
    double conicalAngle() const;
    double arcFraction() const;
    // The stroke of `lineWidth` centred on a rounded outline, as a ring to fill even-odd, shifted
    // by `offset` on both axes.
    Q_INVOKABLE QString ringPathFor(double width, double height, double cornerRadius, double lineWidth,
                                    double offset = 0) const;

signals:
    void arcChanged();
    void motionChanged();

private:
    double span_ = 130;
    double offset_ = 140;
    double phase_ = 0;
    bool reduceMotion_ = false;
};

} // namespace quenda::ui
