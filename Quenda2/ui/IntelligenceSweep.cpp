/*
 * Computes where the bright arc stands from a phase, an offset and a span, and converts its
 * clockwise angles to those of Qt's conical gradient. The setters store first and then signal, and
 * the derived angles are worked out on each read. Reduced motion has a signal of its own and also
 * resets the phase.
 */
#include "IntelligenceSweep.h"

#include "IntelligenceStrokeView.h"

#include <algorithm>
#include <cmath>

namespace quenda::ui {

double IntelligenceSweepModel::phaseAt(double elapsedSeconds)
{
    const double period = periodMilliseconds() / 1000.0;
    const double turns = elapsedSeconds / period;
    // Subtracting the floor keeps the result from 0 up to 1: 3.9 s is 1.5 turns and gives 0.5.
    return turns - std::floor(turns);
}

IntelligenceSweepModel::IntelligenceSweepModel(QObject* parent)
    : QObject(parent)
{
}

void IntelligenceSweepModel::setSweepSpan(double degrees)
{
    if (degrees == span_) {
        return;
    }
    span_ = degrees;
    emit arcChanged();
}

void IntelligenceSweepModel::setSweepOffset(double degrees)
{
    if (degrees == offset_) {
        return;
    }
    offset_ = degrees;
    emit arcChanged();
}

void IntelligenceSweepModel::setPhase(double phase)
{
    if (phase == phase_) {
        return;
    }
    // The value is stored even under reduced motion, while phase() goes on reporting 0.
    phase_ = phase;
    emit arcChanged();
}

void IntelligenceSweepModel::setReduceMotion(bool reduceMotion)
{
    if (reduceMotion == reduceMotion_) {
        return;
    }
    reduceMotion_ = reduceMotion;
    // Motion allowed again: the sweep starts over from the phase 0.
    phase_ = 0;
    emit motionChanged();
    emit arcChanged();
}

double IntelligenceSweepModel::conicalAngle() const
{
    // The clockwise arc from start to end is, counter-clockwise, the run from -end to -start.
    const double angle = std::fmod(-endAngle(), 360.0);
    // fmod keeps the sign of its first argument, so a negative remainder is moved up by a turn. At
    // phase 0 with offset 140 and span 130 the arc ends at 270, and -270 becomes 90.
    return angle < 0 ? angle + 360 : angle;
}

double IntelligenceSweepModel::arcFraction() const
{
    // A span of 90 gives 0.25; a negative span gives 0, and more than a full turn gives 1.
    return std::clamp(span_ / 360.0, 0.0, 1.0);
}

QString IntelligenceSweepModel::ringPathFor(double width, double height, double cornerRadius, double lineWidth,
                                           double offset) const
{
    return IntelligenceStrokeModel::ringPath(width, height, cornerRadius, lineWidth, offset);
}

} // namespace quenda::ui
