/*
 * Guards each setter against equal values and announces changes through two signals: changed for
 * the state, phaseChanged for the sweep, which bindings to bandX follow.
 */
#include <Quenda2/ui/LoadingShimmer.h>
#include <Quenda2/ui/Theme.h>

namespace quenda::ui {

LoadingShimmerModel::LoadingShimmerModel(QObject* parent) : QObject(parent) {}

QColor LoadingShimmerModel::placeholderColor()
{
    return Theme::withOpacity(Theme::textPrimary(), 0.2);
}

void LoadingShimmerModel::setActive(bool active)
{
    if (active == active_) {
        return;
    }
    active_ = active;
    if (active_) {
        setPhase(startPhase());
    }
    emit changed();
}

void LoadingShimmerModel::setReduceMotion(bool reduceMotion)
{
    if (reduceMotion == reduceMotion_) {
        return;
    }
    reduceMotion_ = reduceMotion;
    emit changed();
}

void LoadingShimmerModel::setWidth(double width)
{
    if (width == width_) {
        return;
    }
    width_ = width;
    emit changed();
    // bandX is width x phase but notifies through phaseChanged; without this, widening from 300 to
    // 600 at phase 0.5 would leave a bound band at 150 instead of 300.
    emit phaseChanged();
}

void LoadingShimmerModel::setPhase(double phase)
{
    if (phase == phase_) {
        return;
    }
    phase_ = phase;
    emit phaseChanged();
}

} // namespace quenda::ui
